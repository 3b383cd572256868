// The serial line settings and the drive's slave address: the one value the port dialog
// chooses, from which a connection is made. Plain C++.
#pragma once

#include <cstdint>
#include <string>

// Serial line settings and the drive's slave address, as the port dialog chose them.
struct Modbusinis {
    std::string Address;       // port name ("ttyUSB0", "COM3", "SIM"), an absolute device path,
                               // or a Modbus TCP endpoint "tcp://HOST[:PORT]"
    int BaudRate = 0;
    int DataBits = 0;
    std::string Parity;        // "N", "O" or "E"
    int StopBits = 0;
    uint8_t InverterAddress = 0;
};
