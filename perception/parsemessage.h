// ParseMessage: reads each perception message into the sensor tables.
#pragma once

class ParseMessage {
public:
};

extern ParseMessage messageParser;
