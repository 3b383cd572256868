// BELTA: parameter groups, rows and monitor list.
#include "catalog/ZOLT_BELTA.h"
#include "catalog/family_A.h"
#include "catalog/model_registry.h"

namespace {

GroupDef group_b2_optimization()
{
    return a_make_group(0xB2, "", "Optimization parameter", {
        num ( 1, "死区补偿增益",     "Dead-zone compensation gain",                0, 200, "%"),
        num ( 2, "低速载波频率",     "Low-speed carrier frequency",                5, 160, "KHz", "0.1"),
        num ( 3, "低频振荡抑制增益", "Low-frequency oscillation suppression gain", 0, 100),
    });
}

// Two-point calibration of AI1 and AO1: measured and displayed (or target) voltages.
GroupDef group_b3_aiao_correction()
{
    // These rows use snum because their limits go below zero: -10000 to 10000 at 0.001 V is
    // -10.000 to 10.000 V. The row numbers jump from 3 to 12, so they cannot be derived from the
    // position in the list. The pairs also differ in order: for AI1 the measured voltage comes
    // first, for AO1 it follows the target.
    return a_make_group(0xB3, "", "AIAO correction parameters", {
        snum( 0, "AI1实测电压1", "AI1 measured voltage 1",  -10000, 10000, "V", "0.001"),
        snum( 1, "AI1显示电压1", "AI1 displayed voltage 1", -10000, 10000, "V", "0.001"),
        snum( 2, "AI1实测电压2", "AI1 measured voltage 2",  -10000, 10000, "V", "0.001"),
        snum( 3, "AI1显示电压2", "AI1 displayed voltage 2", -10000, 10000, "V", "0.001"),
        snum(12, "AO1目标电压1", "AO1 target voltage 1",    -10000, 10000, "V", "0.001"),
        snum(13, "AO1实测电压1", "AO1 measured voltage 1",  -10000, 10000, "V", "0.001"),
        snum(14, "AO1目标电压2", "AO1 target voltage 2",    -10000, 10000, "V", "0.001"),
        snum(15, "AO1实测电压2", "AO1 measured voltage 2",  -10000, 10000, "V", "0.001"),
    });
}

GroupDef group_b4_master_slave()
{
    // The hex rows are choices whose option keys are the stored values, so 1 in row 1 means slave.
    // The ratio and gain reach 1000 steps of 0.1, which is 100.0 %, and the two offsets use snum
    // to cover -100.0 to 100.0 %. The detection time ends at 100 steps, or 10.0 s. The sending
    // cycle is in whole milliseconds and starts at 1, so a cycle of zero is out of range.
    return a_make_group(0xB4, "", "Master/slave control parameters", {
        hex ( 0, "主从控制功能",         "Master/slave control function",           a_disabled_enabled()),
        hex ( 1, "主从选择",             "Master/slave selection",                  options({{0, "Master"}, {1, "Slave"}})),
        hex ( 2, "从机跟随主机运行命令", "Slave follows the master's run commands", a_no_yes()),
        num ( 3, "从机接收比例",         "Slave receiving ratio",                   0,     1000, "%",  "0.1"),
        num ( 4, "负载分配增益",         "Load distribution gain",                  0,     1000, "%",  "0.1"),
        snum( 5, "从机频率偏置",         "Slave frequency offset",                  -1000, 1000, "%",  "0.1"),
        snum( 6, "从机转矩偏置",         "Slave torque offset",                     -1000, 1000, "%",  "0.1"),
        num ( 7, "主从通讯中断检测时间", "Master/slave communication interruption detection time", 0,     100,  "s",  "0.1"),
        num ( 8, "主机数据发送周期",     "Master data sending cycle",               1,     1000, "ms"),
    });
}

GroupDef group_b5_brake()
{
    // The same raw limit means different things from row to row, so limit and step must be changed
    // together: 2000 is 20.00 Hz at step 0.01 for the two frequencies, but 200.0 % at step 0.1 for
    // the release current. The three times end at 200 steps of 0.1 s, which is 20.0 s. The rows
    // follow the brake's cycle: release, delay before acceleration, delay before closing, hold
    // after closing.
    return a_make_group(0xB5, "", "Brake function parameters", {
        hex ( 0, "抱闸控制",               "Brake control",                           a_disabled_enabled()),
        num ( 1, "抱闸松开频率",           "Brake release frequency",                 0, 2000, "Hz", "0.01"),
        num ( 2, "抱闸松开电流",           "Brake release current",                   0, 2000, "%",  "0.1"),
        num ( 3, "抱闸松开后加速延迟时间", "Acceleration delay after brake release",  0, 200,  "s",  "0.1"),
        num ( 4, "抱闸闭合频率",           "Brake closing frequency",                 0, 2000, "Hz", "0.01"),
        num ( 5, "抱闸闭合前减速延迟时间", "Deceleration delay before brake closing", 0, 200,  "s",  "0.1"),
        num ( 6, "抱闸闭合后停机保持时间", "Stop holding time after brake closing",   0, 200,  "s",  "0.1"),
    });
}

} // namespace

const std::vector<GroupDef>& ZOLT_BELTA_groups()
{
    constexpr AModel m = AModel::BELTA;
    // The sixteen family groups are the same calls, in the same order, as in ARVO; the four groups
    // defined above are added after them. Rows and names are both built from this vector, so a new
    // group needs to be listed here once and no second table has to be kept in step by hand.
    static const std::vector<GroupDef> groups = {
        a_group_p0(m), a_group_p1(m), a_group_p2(m), a_group_p3(m), a_group_p4(m), a_group_p5(m),
        a_group_p6(m), a_group_p7(m), a_group_p8(m), a_group_p9(m), a_group_pa(m), a_group_pb(m),
        a_group_pc(m), a_group_pd(m), a_group_pp(m), a_group_a5(m),
        group_b2_optimization(), group_b3_aiao_correction(), group_b4_master_slave(), group_b5_brake(),
    };
    return groups;
}

std::vector<ZOLT_code>& ZOLT_BELTA_rows()
{
    // The groups are read once, when this list is first asked for. The reference is not const, so
    // callers share one list that can be changed.
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_BELTA_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_BELTA_display()
{
    // The first list holds the communication values, the last one the U0 values. Names in the
    // first carry no number, so keep their order, including the "Reserved" entry. The same
    // quantity can have another step in each list: 12.5 A is raw 125 in the first (0.1 A) and 1250
    // at U0-04 (0.01 A). Steps differ between models too: a raw 10000 at U0-28 is 100.00 % here,
    // but 1.0000 at the 0.0001 step of ARVO and DELMA. Do not copy entries across without checking
    // step and unit.
    static std::vector<ZOLT_display> list = build_monitors(
        {
            {"communication setting value"},
            {"Set frequency (unit: 0.01Hz)", "0.01", "Hz"},
            {"Running frequency (unit: 0.01Hz)", "0.01", "Hz"},
            {"Bus voltage (unit: 0.1V)", "0.1", "V"},
            {"Output voltage (unit: 0.1V)", "0.1", "V"},
            {"Output current (unit: 0.1A)", "0.1", "A"},
            {"Output power (unit: 0.1kW)", "0.1", "kW"},
            {"DI input flag (unit: 1)"},
            {"DO output flag (unit: 1)"},
            {"PID setting (unit: 1)"},
            {"PID feedback (unit: 1)"},
            {"Ai1 voltage (unit: 0.01V)", "0.01", "V"},
            {"Ai2 voltage (unit: 0.01V)", "0.01", "V"},
            {"Ao1 output voltage (unit: 0.01V)", "0.01", "V"},
            {"PLC step (unit: 1)"},
            {"Speed (unit: 1rpm)", "", "rpm"},
            {"Count value input (unit: 1)"},
            {"Input pulse frequency (unit: 0.01kHz)", "0.01", "kHz"},
            {"Feedback speed (unit: 0.1Hz)", "0.1", "Hz"},
            {"Remaining running time (unit: 0.1min)", "0.1", "min"},
            {"AI1 voltage before calibration (unit: 0.001V)", "0.001", "V"},
            {"AI2 voltage before calibration (unit: 0.001V)", "0.001", "V"},
            {"Actual linear speed (unit: 1m/min)", "", "m/min"},
            {"Load speed (unit: user-defined, refer to P7-31)"},
            {"Current power-on time (unit: 1min)", "", "min"},
            {"Current running time (unit: 0.1min) read only", "0.1", "min"},
            {"Input pulse frequency (unit: 1Hz)", "", "Hz"},
            {"Main frequency X display (unit: 0.01Hz)", "0.01", "Hz"},
            {"Auxiliary frequency Y display (unit: 0.01Hz)", "0.01", "Hz"},
            {"Target torque (unit: 0.1%)", "0.1", "%", kNegativeValues},
            {"Output torque (unit: 0.1%", "0.1", "%", kNegativeValues},
            {"Output torque (unit: 0.1%)", "0.1", "%", kNegativeValues},
            {"Torque upper limit (unit: 0.1%", "0.1", "%"},
            {"VF separation target voltage (unit: 1V)", "", "V"},
            {"VF separate output voltage (unit: 1V)", "", "V"},
            {"Reserved"},
            {"Motor 1\\2 indication (unit: 1)"},
            {"Length value input (unit: 1) read only"},
            {"AO2 output voltage (unit: 0.01V)", "0.01", "V"},
            {"Inverter status (unit: 1)"},
            {"Current fault (unit: 1)"},
        },
        {},
        {
            {"U0-00 Operating frequency (Hz)", "0.01", "Hz"},
            {"U0-01 Set frequency (Hz)", "0.01", "Hz"},
            {"U0-02 Bus voltage (V)", "0.1", "V"},
            {"U0-03 Output voltage (V)", "", "V"},
            {"U0-04 Output current (A)", "0.01", "A"},
            {"U0-05 Output power (%)", "0.1", "%"},
            {"U0-06 Output torque (%)", "0.001", "%", kNegativeValues},
            {"U0-07 DI input state"},
            {"U0-08 DO output status"},
            {"U0-09 Ai1 Voltage (V)", "0.01", "V"},
            {"U0-10 Ai2 voltage (V)", "0.01", "V"},
            {"U0-11 Ai3 voltage (V)", "0.01", "V", kNegativeValues},
            {"U0-12 Count value"},
            {"U0-13 length value"},
            {"U0-14 Load speed"},
            {"U0-15 PID setting"},
            {"U0-16 PID feedback"},
            {"U0-17 PLC stage"},
            {"U0-18 Input pulse frequency (kHz)", "0.01", "kHz"},
            {"U0-19 Feedback speed (Hz)", "0.01", "Hz"},
            {"U0-20 remaining running time", "0.1", "min"},
            {"U0-21 Ai1 voltage before correction", "0.001", "V"},
            {"U0-22 Ai2 Voltage before correction", "0.001", "V"},
            {"U0-23 Ai3 Voltage before correction", "0.001", "V", kNegativeValues},
            {"U0-24 Line speed (1m/Min)", "", "m/min"},
            {"U0-25 Accumulative power-on time(Min)", "", "min"},
            {"U0-26 Accumulative running time(Min)", "0.1", "min"},
            {"U0-27 Pulse input frequency(Hz)", "", "Hz"},
            {"U0-28 Communication setting value(%)", "0.01", "%"},
            {"U0-30 Main frequency X", "0.01", "Hz"},
            {"U0-31 Auxiliary frequency Y", "0.01", "Hz"},
            {"U0-32 View arbitrary memory address value"},
            {"U0-35 Target torque (%)", "", "%", kNegativeValues},
            {"U0-37 Power factor angle"},
            {"U0-39 Target voltage for V/F separation (V)", "", "V"},
            {"U0-40 Output voltage for V/F separation (V)", "", "V"},
            {"U0-41 DI state visual display"},
            {"U0-42 DO state visual display"},
            {"U0-43 DI function status visual display 1 (function 01-40)"},
            {"U0-44 DI function status visual display 2 (function 41-80)"},
            {"U0-45 Fault information"},
            {"U0-59 Set frequency (%)", "", "%"},
            {"U0-60 Operating frequency(%)", "", "%"},
            {"U0-61 Inverter status"},
            {"U0-62 Inverter status"},
            {"U0-65 Upper torque limit", "", "%"},
        });
    return list;
}

// Built on first use, not before main(): a program that needs one model builds only that one.
ZOLT_data& ZOLT_data_BELTA()
{
    // 0x1002 is also passed for CIRRO and EVRO, and ARVO and DELMA share 0x1001, so this number
    // does not tell the models apart; the name does. Rows, monitors and names are built by this
    // initialiser if nothing has asked for them earlier.
    static ZOLT_data data {
        std::string(ZOLT_model_name_BELTA), 0x1002, 2, 3, 9,
        ZOLT_BELTA_rows(), ZOLT_BELTA_display(), ZOLT_BELTA_language(),
    };
    return data;
}
