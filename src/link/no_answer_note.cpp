/*
 * Builds the poller's link notes purely from the arguments, without touching the line or keeping
 * state.
 */
#include "link/no_answer_note.h"

#include "link/tcp_endpoint.h"

std::string no_answer_note(const Modbusinis& settings, const std::string& line_name)
{
    const std::string address = std::to_string(int(settings.InverterAddress));
    // A TCP connection ignores the serial settings, so this text leaves out baud rate and frame.
    if (is_tcp_port_name(settings.Address))
        return "no answer from unit " + address + " at " + line_name
             + ": check the unit id and the gateway's line settings and wiring to the drive, or use Find drive\u2026";
    // Data bits 8, parity N and 1 stop bit give "8N1".
    const std::string frame = std::to_string(settings.DataBits) + settings.Parity + std::to_string(settings.StopBits);
    return "no answer from slave " + address + " at " + std::to_string(settings.BaudRate) + " " + frame + " on "
         + line_name + ": check the slave address, the line settings and the wiring, or use Find drive\u2026";
}

// Depends on the name alone, so repeated failures give equal text, which the poller does not post
// again.
std::string reconnecting_note(const std::string& line_name) { return "reconnecting to " + line_name; }
