// ReadData: key-frame joint controller.
#pragma once

class ReadData {
public:
};

extern ReadData readData;
