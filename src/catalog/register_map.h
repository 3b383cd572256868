// Registers the tool addresses on every drive, and the two address forms of a parameter. Plain
// constants: the link, the simulated drive and the catalogues share them.
#pragma once

#include <cstdint>
#include <optional>

namespace reg {

inline constexpr uint16_t Command = 0x2000;         // command word (write)
inline constexpr uint16_t SpeedSetpoint = 0x1000;   // communication set value (write), 200 counts per Hz
inline constexpr uint16_t RunStatus = 0x3000;       // 1 forward, 3 stopped, other: reverse (read)
inline constexpr uint16_t FaultCode = 0x8000;       // 0 no fault (read)

inline constexpr uint16_t RunStatusForward = 1;
inline constexpr uint16_t RunStatusStopped = 3;

} // namespace reg

// Command words written to reg::Command.
namespace cmd {
inline constexpr uint16_t RunForward = 1;
inline constexpr uint16_t RunReverse = 2;
inline constexpr uint16_t JogForward = 3;
inline constexpr uint16_t JogReverse = 4;
inline constexpr uint16_t Stop = 5;
inline constexpr uint16_t CoastStop = 6;
inline constexpr uint16_t FaultReset = 7;
} // namespace cmd

// Parameter address: group * 256 + number. Reads, EEPROM writes and parameter files use it.
constexpr uint16_t parameter_address(uint16_t group, uint16_t serial)
{
    return static_cast<uint16_t>(group * 256 + serial);
}

// RAM address for writes that the drive does not keep over a power cycle; none for
// groups whose high nibble is not F, A, B or C (group 0x1F).
constexpr std::optional<uint16_t> ram_address(uint16_t group, uint16_t serial)
{
    const uint16_t low = static_cast<uint16_t>((group & 0x0F) * 256 + serial);
    switch ((group >> 4) & 0x0F) {
    case 0xF: return low;
    case 0xA: return static_cast<uint16_t>(0x4000 + low);
    case 0xB: return static_cast<uint16_t>(0x5000 + low);
    case 0xC: return static_cast<uint16_t>(0x6000 + low);
    default: return std::nullopt;
    }
}
