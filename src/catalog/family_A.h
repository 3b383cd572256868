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
std::vector<ParamDef> pick(AModel m, std::initializer_list<AParam> list);

// A group from its byte, header names and parameters; header_max/header_unit are the
// leftovers a few first headers carry (nothing shows them).
GroupDef make_group(uint16_t group, std::string cn, std::string en, std::vector<ParamDef> params,
                    int32_t header_max = 0, std::string header_unit = "");

// Register addresses the limits refer to.
namespace areg {
inline constexpr uint16_t P0_08 = 0xF008, P0_10 = 0xF00A, P0_12 = 0xF00C, P0_14 = 0xF00E;
inline constexpr uint16_t P1_02 = 0xF102, P1_03 = 0xF103, P1_04 = 0xF104;
inline constexpr uint16_t P2_02 = 0xF202, P2_05 = 0xF205;
inline constexpr uint16_t P3_03 = 0xF303, P3_05 = 0xF305, P3_07 = 0xF307;
inline constexpr uint16_t P4_13 = 0xF40D, P4_15 = 0xF40F, P4_18 = 0xF412, P4_20 = 0xF414;
inline constexpr uint16_t P4_23 = 0xF417, P4_25 = 0xF419, P4_28 = 0xF41C, P4_30 = 0xF41E;
inline constexpr uint16_t P5_27 = 0xF51B, P5_29 = 0xF51D;
inline constexpr uint16_t P8_45 = 0xF82D, P8_46 = 0xF82E, P8_49 = 0xF831, P8_51 = 0xF833;
inline constexpr uint16_t P9_62 = 0xF93E;
inline constexpr uint16_t PA_19 = 0xFA13, PA_20 = 0xFA14;
} // namespace areg

// "Up to the maximum frequency": the most common limit of the family.
inline constexpr int32_t kUpToMaxFrequency = max_ref(areg::P0_10);

// Option lists used by several parameters or models.
OptField frequency_sources();     // P0.03/P0.04: 0 digital ... 9 communication
OptField command_sources();       // P0.02: 2 selects the communication channel
OptField di_functions();          // DI terminal functions
OptField do_functions();          // relay / open-collector output functions
OptField ao_functions();          // analog and pulse output functions
OptField baud_rates();            // 0 "300BPS" ... 9 "115200BPS"
OptField torque_limit_sources();  // torque upper limit source in speed control
OptField disabled_enabled();      // 0 "Disabled", 1 "Enabled"
OptField no_yes();                // 0 "No", 1 "Yes"
// The fields of a per-terminal "Dec" row: one field per caption, each {0 text0, 1 text1}.
std::vector<OptField> digit_per_item(std::initializer_list<const char*> captions, const char* text0,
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
