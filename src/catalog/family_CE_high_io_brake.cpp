// CIRRO/EVRO groups B3 (AI/AO correction), B4 (master-slave control), B5 (brake) and
// B6 (sleep and wake-up).
#include "catalog/family_CE_high_groups.h"
#include "catalog/family_CE_options.h"

#include <string>
#include <utility>
#include <vector>

// Calibration points are signed voltages in millivolts.
static ParamDef calibration(uint16_t serial, const std::string& cn, const std::string& en)
{
    // Limits are raw register values and the last argument scales them: -10000 to 10000 at 0.001 V
    // gives -10.000 to 10.000 V, and a raw 2500 reads as 2.500 V. Both AI and AO points go through
    // this helper, so changing a limit here changes every row of B3.
    return snum(serial, cn, en, -10000, 10000, "V", "0.001");
}

// Each analogue channel gets two calibration points of two voltages each, which is what a
// straight-line correction with gain and offset needs. Inputs pair a measured voltage with a
// displayed one, while outputs pair a target voltage with a measured one.
GroupDef ce_group_b3()
{
    // Serials are given explicitly because they are not continuous: after B3.07 the table goes on
    // at B3.12 (0x0C), so a row's position in the list says nothing about its register. Keep the
    // four rows of a channel together and in order when editing.
    return ce_group(0xB3, "AIAO 校正参数", "AIAO correction parameters", {
        calibration(0x00, "AI1 实测电压 1", "AI1 measured voltage 1"),
        calibration(0x01, "AI1 显示电压 1", "AI1 displayed voltage 1"),
        calibration(0x02, "AI1 实测电压 2", "AI1 measured voltage 2"),
        calibration(0x03, "AI1 显示电压 2", "AI1 displayed voltage 2"),
        calibration(0x04, "AI2 实测电压 1", "AI2 measured voltage 1"),
        calibration(0x05, "AI2 显示电压 1", "AI2 displayed voltage 1"),
        calibration(0x06, "AI2 实测电压 2", "AI2 measured voltage 2"),
        calibration(0x07, "AI2 显示电压 2", "AI2 displayed voltage 2"),
        calibration(0x0C, "AO1 目标电压 1", "AO1 target voltage 1"),
        calibration(0x0D, "AO1 实测电压 1", "AO1 measured voltage 1"),
        calibration(0x0E, "AO1 目标电压 2", "AO1 target voltage 2"),
        calibration(0x0F, "AO1 实测电压 2", "AO1 measured voltage 2"),
        calibration(0x10, "AO2 目标电压 1", "AO2 target voltage 1"),
        calibration(0x11, "AO2 实测电压 1", "AO2 measured voltage 1"),
        calibration(0x12, "AO2 目标电压 2", "AO2 target voltage 2"),
        calibration(0x13, "AO2 实测电压 2", "AO2 measured voltage 2"),
    });
}

// The rows use three helpers according to the kind of value: hex with options for a choice, num
// for an unsigned range and snum where the value may be negative, as for the zero offset and gain
// of the received data.
GroupDef ce_group_b4()
{
    // The same kind of limit means different things under different scales. Droop 0 to 1000 at
    // 0.01 is 0 to 10.00 Hz, the offset of -10000 to 10000 at 0.01 is -100.00 to 100.00 %, and the
    // gain of -1000 to 1000 at 0.01 is -10.00 to 10.00. The gain has no unit but still passes an
    // empty one, because the scale comes after it. The sending cycle starts at 1, that is 0.001 s,
    // so a cycle of zero is out of range.
    return ce_group(0xB4, "主从控制参数", "Master-slave control parameters", {
        hex (0x00, "主从控制功能选择",         "Master-slave control function selection",  ce_disabled_enabled()),
        hex (0x01, "主从选择",                 "Master/slave selection",                   options({
                 {0, "Master"}, {1, "Slave"}})),
        hex (0x02, "从机跟随主机命令源",       "Slave follows the master's command source", options({
                 {0, "Do not follow"}, {1, "Follow"}})),
        hex (0x03, "从机接收数据作用选择",     "Slave received data function",             options({
                 {0, "Running frequency"}, {1, "Torque reference"}})),
        num (0x04, "负载均衡下垂频率",         "Load balancing droop frequency",           0, 1000, "Hz", "0.01"),
        snum(0x05, "接收数据零偏",             "Received data zero offset",                -10000, 10000, "%", "0.01"),
        snum(0x06, "接收数据增益",             "Received data gain",                       -1000, 1000, "", "0.01"),
        num (0x07, "通讯中断检测时间",         "Communication interruption detection time", 0, 100, "s", "0.1"),
        num (0x08, "主机数据发送周期",         "Master data sending cycle",                1, 10000, "s", "0.001"),
    });
}

// Brake rows B5.00-B5.06, the same on both models.
static std::vector<ParamDef> brake_rows()
{
    // Here 2000 is 20.00 Hz in the frequency rows but 200.0 % in the current row, since the scales
    // are 0.01 and 0.1. Both brake frequencies have this fixed ceiling and do not follow the
    // maximum frequency P0.14. Delays of 0 to 50 are 0 to 5.0 s.
    return {
        hex (0x00, "抱闸控制选择",             "Brake control selection",                  ce_disabled_enabled()),
        num (0x01, "抱闸松开频率",             "Brake release frequency",                  0, 2000, "Hz", "0.01"),
        num (0x02, "抱闸松开电流",             "Brake release current",                    0, 2000, "%", "0.1"),
        num (0x03, "抱闸松开后加速延时",       "Acceleration delay after brake release",   0, 50, "s", "0.1"),
        num (0x04, "抱闸闭合频率",             "Brake closing frequency",                  0, 2000, "Hz", "0.01"),
        num (0x05, "抱闸闭合延时",             "Brake closing delay",                      0, 50, "s", "0.1"),
        num (0x06, "抱闸闭合后保持时间",       "Holding time after brake closing",         0, 50, "s", "0.1"),
    };
}

// EVRO's further brake rows B5.07-B5.20: brake feedback, torque verification, separate
// points for the reverse direction and anti-slip protection.
static std::vector<ParamDef> evro_brake_rows()
{
    // Serials continue directly after B5.06, so these rows can be appended to the common ones
    // without a clash; 0x14 is the B5.20 of the manual's decimal numbering. Unlike the common
    // release and closing frequencies, the reverse ones are bounded by P0.14 through max_ref.
    // Torque verification time has no scale and counts whole milliseconds, so 5000 is 5 s, while
    // the neighbouring times count tenths of a second.
    return {
        hex (0x07, "抱闸反馈检测",             "Brake feedback detection",                 ce_disabled_enabled()),
        num (0x08, "抱闸反馈检测时间",         "Brake feedback detection time",            1, 100, "s", "0.1"),
        hex (0x09, "转矩验证功能",             "Torque verification",                      ce_disabled_enabled()),
        num (0x0A, "转矩验证时间",             "Torque verification time",                 0, 5000, "ms"),
        num (0x0B, "转矩验证电流",             "Torque verification current",              0, 2000, "%", "0.1"),
        num (0x0C, "启动零速保持时间",         "Zero-speed holding time at start",         0, 50, "s", "0.1"),
        num (0x0D, "抱闸闭合电流阈值",         "Brake closing current threshold",          0, 2000, "%", "0.1"),
        num (0x0E, "反向抱闸松开频率",         "Reverse brake release frequency",          0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x0F, "反向抱闸闭合频率",         "Reverse brake closing frequency",          0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x10, "反向抱闸松开电流",         "Reverse brake release current",            0, 2000, "%", "0.1"),
        num (0x11, "反向抱闸松开后加速延时",   "Reverse acceleration delay after brake release", 0, 50, "s", "0.1"),
        num (0x12, "反向抱闸闭合延时",         "Reverse brake closing delay",              0, 50, "s", "0.1"),
        hex (0x13, "防溜车保护",               "Anti-slip protection",                     ce_disabled_enabled()),
        num (0x14, "防溜车检测频率",           "Anti-slip detection frequency",            0, 1000, "Hz", "0.01"),
    };
}

GroupDef ce_group_b5(CEModel model)
{
    std::vector<ParamDef> rows = brake_rows();
    if (model == CEModel::EVRO) {
        std::vector<ParamDef> more = evro_brake_rows();
        // Inserting at the end keeps the serials ascending, 0x00 to 0x06 and then 0x07 to 0x14.
        rows.insert(rows.end(), more.begin(), more.end());
    }
    // The rows are moved into the group, so the local vector must not be read after this call.
    return ce_group(0xB5, "抱闸功能参数", "Brake function parameters", std::move(rows));
}

// Both models share B6.00-B6.05; EVRO gets one more row at the end. The sleep frequency and EVRO's
// wake-up frequency are both bounded by P0.14 through max_ref, so their upper limit follows that
// parameter instead of being fixed here.
GroupDef ce_group_b6(CEModel model)
{
    // The delays of 0 to 36000 at 0.1 s reach 3600.0 s, one hour. Deviation and feedback threshold
    // of 0 to 1000 at 0.1 reach 100.0 %. The vector is not const because the EVRO row is pushed
    // onto it and it is then moved into the group.
    std::vector<ParamDef> rows = {
        hex (0x00, "休眠功能选择",             "Sleep function selection",                 options({
                 {0, "Disabled"}, {1, "Sleep by frequency"}, {2, "Sleep by PID feedback"}})),
        num (0x01, "休眠频率",                 "Sleep frequency",                          0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x02, "休眠延迟时间",             "Sleep delay time",                         0, 36000, "s", "0.1"),
        num (0x03, "唤醒偏差",                 "Wake-up deviation",                        0, 1000, "%", "0.1"),
        num (0x04, "唤醒延迟时间",             "Wake-up delay time",                       0, 36000, "s", "0.1"),
        num (0x05, "休眠 PID 反馈阈值",        "Sleep PID feedback threshold",             0, 1000, "%", "0.1"),
    };
    // EVRO wakes up at a frequency of its own (B6.06 is not used).
    if (model == CEModel::EVRO)
        rows.push_back(
        num (0x07, "唤醒频率",                 "Wake-up frequency",                        0, max_ref(kCeMaxFrequency), "Hz", "0.01"));
    return ce_group(0xB6, "休眠唤醒功能参数", "Sleep wakeup function parameters", std::move(rows));
}
