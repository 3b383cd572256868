// One entry of the port list: a port name and the name a person recognises it by. The ports the
// tool provides itself are listed with entries of the same kind.
#pragma once

#include <string>

// A serial port as the system lists it.
struct SerialPortEntry {
    std::string port_name;
    std::string friendly_name;
};
