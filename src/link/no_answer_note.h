// What the control page says when a new connection gets no answer: what was tried and what to
// check.
#pragma once

#include "link/serial_settings.h"

#include <string>

// "no answer from slave 1 at 9600 8N1 on /dev/ttyUSB0: check the slave address, the line settings
// and the wiring, or use Find drive…"; over Modbus TCP the unit id and the gateway instead.
// `line_name` is the line as the connection names it.
std::string no_answer_note(const Modbusinis& settings, const std::string& line_name);

// "reconnecting to tcp://192.0.2.10:502"
std::string reconnecting_note(const std::string& line_name);
