// Parameter groups and option lists shared by the ARVO, BELTA and DELMA catalogues.
//
// The three models share one parameter layout (maximum frequency P0.10, command source
// P0.02, frequency source P0.03); they differ in which parameters a group carries and in a
// few names and limits. Each group is written once, every parameter tagged with the models
// that have it; the group function keeps the parameters of the model asked for.
#pragma once

#include "catalog/catalog_builder.h"

#include <initializer_list>
#include <vector>

enum class AModel : unsigned { ARVO = 1, BELTA = 2, DELMA = 4 };

// Model sets for tagging parameters.
namespace amask {
inline constexpr unsigned A = 1, B = 2, D = 4;
inline constexpr unsigned AB = A | B, AD = A | D, BD = B | D, ALL = A | B | D;
} // namespace amask

// A parameter and the models that carry it.
struct AParam {
    unsigned models;
    ParamDef def;
};

// The parameters of list that model m carries, in list order.
std::vector<ParamDef> a_pick(AModel m, std::initializer_list<AParam> list);

// A group from its byte, header names and parameters; header_max/header_unit are the
// leftovers a few first headers carry (nothing shows them).
GroupDef a_make_group(uint16_t group, std::string cn, std::string en, std::vector<ParamDef> params,
                      int32_t header_max = 0, std::string header_unit = "");

// Register addresses the limits refer to.
namespace areg {
inline constexpr uint16_t P0_08 = parameter_address(0xF0, 8);
inline constexpr uint16_t P0_10 = parameter_address(0xF0, 10);
inline constexpr uint16_t P0_12 = parameter_address(0xF0, 12);
inline constexpr uint16_t P0_14 = parameter_address(0xF0, 14);
inline constexpr uint16_t P1_02 = parameter_address(0xF1, 2);
inline constexpr uint16_t P1_03 = parameter_address(0xF1, 3);
inline constexpr uint16_t P1_04 = parameter_address(0xF1, 4);
inline constexpr uint16_t P2_02 = parameter_address(0xF2, 2);
inline constexpr uint16_t P2_05 = parameter_address(0xF2, 5);
inline constexpr uint16_t P3_03 = parameter_address(0xF3, 3);
inline constexpr uint16_t P3_05 = parameter_address(0xF3, 5);
inline constexpr uint16_t P3_07 = parameter_address(0xF3, 7);
inline constexpr uint16_t P4_13 = parameter_address(0xF4, 13);
inline constexpr uint16_t P4_15 = parameter_address(0xF4, 15);
inline constexpr uint16_t P4_18 = parameter_address(0xF4, 18);
inline constexpr uint16_t P4_20 = parameter_address(0xF4, 20);
inline constexpr uint16_t P4_23 = parameter_address(0xF4, 23);
inline constexpr uint16_t P4_25 = parameter_address(0xF4, 25);
inline constexpr uint16_t P4_28 = parameter_address(0xF4, 28);
inline constexpr uint16_t P4_30 = parameter_address(0xF4, 30);
inline constexpr uint16_t P5_27 = parameter_address(0xF5, 27);
inline constexpr uint16_t P5_29 = parameter_address(0xF5, 29);
inline constexpr uint16_t P8_45 = parameter_address(0xF8, 45);
inline constexpr uint16_t P8_46 = parameter_address(0xF8, 46);
inline constexpr uint16_t P8_49 = parameter_address(0xF8, 49);
inline constexpr uint16_t P8_51 = parameter_address(0xF8, 51);
inline constexpr uint16_t P9_62 = parameter_address(0xF9, 62);
inline constexpr uint16_t PA_19 = parameter_address(0xFA, 19);
inline constexpr uint16_t PA_20 = parameter_address(0xFA, 20);
} // namespace areg

// "Up to the maximum frequency": the most common limit of the family.
inline constexpr int32_t kUpToMaxFrequency = max_ref(areg::P0_10);

// Option lists used by several parameters or models.
// Lists that name input terminals take the model: DELMA has only AI1 and AI2 and calls its
// digital inputs X1..X6, so the family's third analog input is a reserved choice there and
// the pulse input is X5 instead of DI5.
OptField a_frequency_sources(AModel m);     // P0.03/P0.04: 0 digital ... 9 communication
OptField a_command_sources();               // P0.02: 2 selects the communication channel
OptField a_di_functions(AModel m);          // digital input terminal functions
OptField a_do_functions();                  // relay / open-collector output functions
OptField a_ao_functions(AModel m);          // analog and pulse output functions
OptField a_baud_rates();                    // 0 "300BPS" ... 9 "115200BPS"
OptField a_torque_limit_sources(AModel m);  // torque upper limit source in speed control
// The option text of the third analog input: "AI3", or "Reserved" on DELMA.
const char* a_ai3(AModel m);
// The option text of the pulse input: "Pulse setting (DI5)", or "(X5)" on DELMA.
const char* a_pulse_setting(AModel m);
OptField a_disabled_enabled();      // 0 "Disabled", 1 "Enabled"
OptField a_no_yes();                // 0 "No", 1 "Yes"
// The fields of a per-terminal "Dec" row: one field per caption, each {0 text0, 1 text1}.
std::vector<OptField> a_digit_per_item(std::initializer_list<const char*> captions, const char* text0,
                                       const char* text1);

// Groups in catalogue order. Each takes the model and keeps what that model carries.
GroupDef a_group_p0(AModel m);  // basic functions
GroupDef a_group_p1(AModel m);  // motor 1
GroupDef a_group_p2(AModel m);  // vector control
GroupDef a_group_p3(AModel m);  // V/F control
GroupDef a_group_p4(AModel m);  // input terminals
GroupDef a_group_p5(AModel m);  // output terminals
GroupDef a_group_p6(AModel m);  // start/stop
GroupDef a_group_p7(AModel m);  // keypad and display
GroupDef a_group_p8(AModel m);  // auxiliary functions
GroupDef a_group_p9(AModel m);  // faults and protection
GroupDef a_group_pa(AModel m);  // PID
GroupDef a_group_pb(AModel m);  // wobble, length and count
GroupDef a_group_pc(AModel m);  // multi-reference and simple PLC
GroupDef a_group_pd(AModel m);  // communication
GroupDef a_group_pp(AModel m);  // parameter management (ARVO, BELTA)
GroupDef a_group_a5(AModel m);  // control optimization

// Monitor list of the family: "Null", the communication block from 0x1000 (ARVO's, in register
// order), then the model's U0 items. A drive without some of the block's registers (DELMA has no
// AI3 input: 0x100C and 0x1018) leaves those items out, and the following items keep their registers.
std::vector<ZOLT_display> a_monitor_list(std::initializer_list<uint16_t> missing_registers,
                                         const std::vector<MonitorDef>& u_items);
