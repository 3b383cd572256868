// CIRRO/EVRO group PC: multi-segment instructions and the simple PLC.
#include "catalog/family_CE_high_groups.h"

#include <string>

// Multi-segment instruction n: a signed percentage of the maximum frequency.
static ParamDef segment(uint16_t serial, int n)
{
    // One decimal string serves both names, so the Chinese and English texts show the same segment
    // number.
    const std::string s = std::to_string(n);
    // Raw -1000 to 1000 at 0.1 is -100.0 to 100.0 %, so a raw -250 means -25.0 %.
    return snum(serial, "多段指令 " + s, "Multi-segment instruction " + s, -1000, 1000, "%", "0.1");
}

// Running time of PLC segment n, in the unit chosen by PC.50.
static ParamDef segment_time(uint16_t serial, int n)
{
    const std::string s = std::to_string(n);
    // The unit text is fixed when the row is built and cannot follow PC.50, so it names both
    // possibilities. The largest raw value, 65535, is 6553.5 seconds or hours.
    return num(serial, "简易 PLC 第" + s + "段运行时间", "Simple PLC segment " + s + " running time",
               0, 65535, "s(h)", "0.1");
}

// Acceleration/deceleration time set (0 to 3) used by PLC segment n.
static ParamDef segment_ramp(uint16_t serial, int n)
{
    const std::string s = std::to_string(n);
    // A plain number from 0 to 3 with neither option texts nor a unit.
    return num(serial, "简易 PLC 第" + s + "段加减速时间选择",
               "Simple PLC segment " + s + " acceleration/deceleration time selection", 0, 3);
}

// Lists the sixteen segment values first, then the PLC mode and memory settings, then a time and
// ramp pair for each segment, and last the settings that apply to the whole run.
GroupDef ce_group_pc()
{
    // For segment n the value sits at serial n, the running time at 0x12 + 2n and the ramp choice
    // at 0x13 + 2n. Segment 10 thus uses 0x0A, 0x26 and 0x27, and segment 15 ends the pairs at
    // 0x30 and 0x31, just before the time unit at 0x32. Serial and segment number are passed
    // separately, so both must be kept in step when rows are edited. PC.51 selects where segment 0
    // comes from; only its value 0 uses PC.00. Serial 0x36 has no row, and the starting segment is
    // limited to 0 to 15 to match the sixteen segments.
    return ce_group(0xFC, "多段指令及简易 PLC 功能", "Multi-segment instruction and simple PLC function", {
        segment     (0x00, 0),
        segment     (0x01, 1),
        segment     (0x02, 2),
        segment     (0x03, 3),
        segment     (0x04, 4),
        segment     (0x05, 5),
        segment     (0x06, 6),
        segment     (0x07, 7),
        segment     (0x08, 8),
        segment     (0x09, 9),
        segment     (0x0A, 10),
        segment     (0x0B, 11),
        segment     (0x0C, 12),
        segment     (0x0D, 13),
        segment     (0x0E, 14),
        segment     (0x0F, 15),
        hex         (0x10, "简易 PLC 运行方式",     "Simple PLC running mode",        options({
                         {0, "Stop at the end of a single run"},
                         {1, "Keep the final value at the end of a single run"},
                         {2, "Repeat"}})),
        hex         (0x11, "简易 PLC 记忆选择",     "Simple PLC memory selection",    options({
                         {0, "No memory at power-down or stop"},
                         {1, "Memory at power-down"},
                         {2, "Memory at stop"},
                         {3, "Memory at power-down and stop"}})),
        segment_time(0x12, 0),
        segment_ramp(0x13, 0),
        segment_time(0x14, 1),
        segment_ramp(0x15, 1),
        segment_time(0x16, 2),
        segment_ramp(0x17, 2),
        segment_time(0x18, 3),
        segment_ramp(0x19, 3),
        segment_time(0x1A, 4),
        segment_ramp(0x1B, 4),
        segment_time(0x1C, 5),
        segment_ramp(0x1D, 5),
        segment_time(0x1E, 6),
        segment_ramp(0x1F, 6),
        segment_time(0x20, 7),
        segment_ramp(0x21, 7),
        segment_time(0x22, 8),
        segment_ramp(0x23, 8),
        segment_time(0x24, 9),
        segment_ramp(0x25, 9),
        segment_time(0x26, 10),
        segment_ramp(0x27, 10),
        segment_time(0x28, 11),
        segment_ramp(0x29, 11),
        segment_time(0x2A, 12),
        segment_ramp(0x2B, 12),
        segment_time(0x2C, 13),
        segment_ramp(0x2D, 13),
        segment_time(0x2E, 14),
        segment_ramp(0x2F, 14),
        segment_time(0x30, 15),
        segment_ramp(0x31, 15),
        hex         (0x32, "简易 PLC 运行时间单位", "Simple PLC running time unit",   options({
                         {0, "s (second)"}, {1, "h (hour)"}})),
        hex         (0x33, "多段指令 0 给定方式",   "Multi-segment instruction 0 reference mode", options({
                         {0, "PC-00 function code"},
                         {1, "AI1"},
                         {2, "AI2"},
                         {3, "Panel potentiometer"},
                         {4, "High-speed pulse HDI"},
                         {5, "PID"},
                         {6, "Preset frequency, UP/DOWN modifiable"}})),
        num         (0x34, "简易 PLC 循环次数",     "Simple PLC number of cycles",    0, 65535),
        num         (0x35, "简易 PLC 循环间隔时间", "Simple PLC interval between cycles", 0, 65535, "s", "0.1"),
        num         (0x37, "简易 PLC 起始段",       "Simple PLC starting segment",    0, 15),
    });
}
