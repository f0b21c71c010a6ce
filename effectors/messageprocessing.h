// MessageProcessing: writes joint-speed and say commands as the server expects them.
#pragma once

class MessageProcessing {
public:
};

extern MessageProcessing mp;
