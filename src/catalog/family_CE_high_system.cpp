// CIRRO/EVRO groups B0 (system parameters), B1 (user function code customisation) and
// B2 (control optimisation).
#include "catalog/family_CE_high_groups.h"

#include <string>

// Returns early for EVRO with two rows and builds the full table of six for CIRRO. The two common
// rows are built once beforehand, so their texts and limits are the same in both catalogues.
GroupDef ce_group_b0(CEModel model)
{
    const ParamDef password  = num(0x00, "用户密码", "User password", 0, 65535);
    // Keeps serial 0x04 on both models, so EVRO's table goes from B0.00 straight to B0.04.
    const ParamDef read_only = hex(0x04, "功能码修改属性", "Function code modification property", options({
                                       {0, "Modifiable"}, {1, "Not modifiable"}}));
    // EVRO keeps only the password and the write protection here.
    if (model == CEModel::EVRO)
        return ce_group(0xB0, "系统参数", "System parameters", {password, read_only});
    // The shared rows are placed where their serials belong, which keeps the table ascending from
    // 0x00 to 0x05. The initialization choices are not consecutive: 3 has no entry and the restore
    // of the user backup is 501, so the numbers must stay explicit.
    return ce_group(0xB0, "系统参数", "System parameters", {
        password,
        hex (0x01, "参数初始化",               "Parameter initialization",                 options({
                 {0, "No operation"},
                 {1, "Restore factory parameters, motor parameters excluded"},
                 {2, "Clear record information"},
                 {4, "Back up current user parameters"},
                 {501, "Restore user backup parameters"}})),
        hex (0x02, "功能参数组显示选择",       "Function parameter group display selection", options({
                 {0, "Basic groups only"}, {1, "All groups"}})),
        hex (0x03, "个性参数组显示选择",       "Personalized parameter group display selection", options({
                 {0, "Not displayed"},
                 {1, "User-defined parameter group"},
                 {2, "User-changed parameter group"},
                 {3, "User-defined and user-changed groups"}})),
        read_only,
        num (0x05, "厂家密码",                 "Factory password",                         0, 65535),
    });
}

// User function code n: the register address of the parameter shown in the user's own group.
static ParamDef user_code(uint16_t serial)
{
    // The serial doubles as the number in the name and is printed in decimal, so serial 0x0A
    // becomes "User function code 10" and 0x1F becomes 31.
    const std::string n = std::to_string(serial);
    // The range covers every 16-bit register address; P0.14, for example, is 0xF00E, stored as
    // 61454.
    return num(serial, "用户功能码 " + n, "User function code " + n, 0, 65535);
}

// Thirty-two rows without gaps, serials 0x00 to 0x1F. They differ only in serial, and the helper
// derives the names from it.
GroupDef ce_group_b1()
{
    return ce_group(0xB1, "用户功能码定制", "User function code customization", {
        user_code(0x00),
        user_code(0x01),
        user_code(0x02),
        user_code(0x03),
        user_code(0x04),
        user_code(0x05),
        user_code(0x06),
        user_code(0x07),
        user_code(0x08),
        user_code(0x09),
        user_code(0x0A),
        user_code(0x0B),
        user_code(0x0C),
        user_code(0x0D),
        user_code(0x0E),
        user_code(0x0F),
        user_code(0x10),
        user_code(0x11),
        user_code(0x12),
        user_code(0x13),
        user_code(0x14),
        user_code(0x15),
        user_code(0x16),
        user_code(0x17),
        user_code(0x18),
        user_code(0x19),
        user_code(0x1A),
        user_code(0x1B),
        user_code(0x1C),
        user_code(0x1D),
        user_code(0x1E),
        user_code(0x1F),
    });
}

// Mixes choices with numeric tuning values. The DPWM switching limit has a fixed ceiling, 1500 at
// 0.01 or 15.00 Hz, and does not refer to P0.14.
GroupDef ce_group_b2()
{
    // Percent rows use two resolutions: the undervoltage point of 600 to 1400 counts tenths and
    // means 60.0 to 140.0 %, while overmodulation and dead time count whole percent. The last two
    // start at 100, so they can only raise the value above its nominal 100 %, never lower it.
    return ce_group(0xB2, "优化控制参数", "Optimize control parameters", {
        num (0x00, "DPWM 切换上限频率",        "DPWM switching upper limit frequency",     0, 1500, "Hz", "0.01"),
        hex (0x01, "PWM 调制方式",             "PWM modulation mode",                      options({
                 {0, "Asynchronous modulation"}, {1, "Synchronous modulation"}})),
        hex (0x02, "死区补偿模式选择",         "Dead zone compensation mode selection",    options({
                 {0, "No compensation"}, {1, "Compensation mode 1"}, {2, "Compensation mode 2"}})),
        num (0x03, "随机 PWM 深度",            "Random PWM depth",                         0, 10),
        hex (0x04, "快速限流使能",             "Fast current limit enable",                options({
                 {0, "Disabled"}, {1, "Enabled"}})),
        num (0x05, "电流检测补偿",             "Current detection compensation",           0, 100),
        num (0x06, "欠压点设置(同P9-17)",      "Undervoltage point setting (same setting as P9-17)", 600, 1400, "%", "0.1"),
        num (0x07, "过调制系数",               "Overmodulation coefficient",               100, 110, "%"),
        num (0x08, "死区时间调整",             "Dead time adjustment",                     100, 200, "%"),
    });
}
