// Option lists shared across the ARVO/BELTA/DELMA family, and the model filter.
#include "catalog/family_A.h"

// Keeps the rows whose models mask shares a bit with m, in the order they were written. Two rows
// may carry the same parameter number for different models, but their masks must not overlap, or
// both would end up in one group. No row matching gives an empty vector.
std::vector<ParamDef> a_pick(AModel m, std::initializer_list<AParam> list)
{
    std::vector<ParamDef> kept;
    // The elements of an initializer_list are const, so each kept def is copied, not moved. The
    // caller has also built every row by now, including those dropped here.
    for (const AParam& p : list)
        if (p.models & static_cast<unsigned>(m))
            kept.push_back(p.def);
    return kept;
}

// Takes its strings and the parameter vector by value and moves them into the result, so a
// temporary such as the one from a_pick is handed over without copying its rows. The group
// functions for P4, P5, P9 and PA pass only the first four arguments and leave the header values
// at their defaults.
GroupDef a_make_group(uint16_t group, std::string cn, std::string en, std::vector<ParamDef> params,
                      int32_t header_max, std::string header_unit)
{
    return GroupDef {group, std::move(cn), std::move(en), std::move(params), header_max, std::move(header_unit)};
}

OptField a_command_sources()
{
    return options({
        {0, "Panel command channel (LED off)"},
        {1, "Terminal command channel (LED on)"},
        {2, "Communication command channel (LED flashing)"},
    });
}

// Label for the AI3 choice in lists that are otherwise the same for all models. On DELMA the value
// stays in the list as "Reserved", so the numbers after it keep their meaning. The pointer refers
// to a string literal and stays valid after the return.
const char* a_ai3(AModel m)
{
    return m == AModel::DELMA ? "Reserved" : "AI3";
}

// The same input function is tied to terminal X5 on DELMA and to DI5 on the other models; only the
// text differs, not the option value.
const char* a_pulse_setting(AModel m)
{
    return m == AModel::DELMA ? "Pulse setting (X5)" : "Pulse setting (DI5)";
}

// Value 4 does not go through a_ai3 because its text here also names the panel potentiometer.
// DELMA still gets an entry for 4, so 5 to 9 mean the same on every model.
OptField a_frequency_sources(AModel m)
{
    return options({
        {0, "Digital setting (not retained at power failure)"},
        {1, "Digital setting (retained at power failure)"},
        {2, "AI1"},
        {3, "AI2"},
        {4, m == AModel::DELMA ? "Reserved" : "AI3 (panel potentiometer)"},
        {5, a_pulse_setting(m)},
        {6, "Multi-reference"},
        {7, "Simple PLC"},
        {8, "PID"},
        {9, "Communication given"},
    });
}

// Shared by every digital input row of group P4, so a changed text shows up on all those terminals
// at once. The values run from 0 to 51 without gaps, with 31 kept as "Reserved". Only 30 depends
// on the model, because the pulse input works on one terminal alone, X5 or DI5.
OptField a_di_functions(AModel m)
{
    return options({
        {0,  "No function"},
        {1,  "Forward RUN (FWD)"},
        {2,  "Reverse RUN (REV)"},
        {3,  "Three-line control"},
        {4,  "Forward JOG (FJOG)"},
        {5,  "Reverse JOG (RJOG)"},
        {6,  "Terminal UP"},
        {7,  "Terminal DOWN"},
        {8,  "Coast to stop"},
        {9,  "Fault reset (RESET)"},
        {10, "RUN pause"},
        {11, "Normally open (NO) input of external fault"},
        {12, "Multi-reference terminal 1"},
        {13, "Multi-reference terminal 2"},
        {14, "Multi-reference terminal 3"},
        {15, "Multi-reference terminal 4"},
        {16, "Terminal 1 for acceleration/deceleration time selection"},
        {17, "Terminal 2 for acceleration/deceleration time selection"},
        {18, "Frequency source switchover"},
        {19, "UP and DOWN setting clear (terminal, operation panel)"},
        {20, "Command source switchover terminal 1"},
        {21, "Acceleration/Deceleration prohibited"},
        {22, "PID pause"},
        {23, "PLC status reset"},
        {24, "Swing pause"},
        {25, "Counter input"},
        {26, "Counter reset"},
        {27, "Length count input"},
        {28, "Length reset"},
        {29, "Torque control prohibited"},
        {30, m == AModel::DELMA ? "Pulse input (enabled only for X5)" : "Pulse input (enabled only for DI5)"},
        {31, "Reserved"},
        {32, "Immediate DC braking"},
        {33, "Normally closed (NC) input of external fault"},
        {34, "Frequency modification forbidden"},
        {35, "Reverse PID action direction"},
        {36, "External STOP terminal 1"},
        {37, "Command source switchover terminal 2"},
        {38, "PID integral pause"},
        {39, "Switchover between main frequency source X and preset frequency"},
        {40, "Switchover between auxiliary frequency source Y and preset frequency"},
        {41, "Motor selection terminal 1"},
        {42, "Motor selection terminal 2"},
        {43, "PID parameter switchover"},
        {44, "User-defined fault 1"},
        {45, "User-defined fault 2"},
        {46, "Speed control/Torque control switchover"},
        {47, "Emergency stop"},
        {48, "External STOP terminal 2"},
        {49, "Deceleration DC braking"},
        {50, "Clear the current running time"},
        {51, "Switchover between two-line mode and three-line mode"},
    });
}

// Some entries differ only in a side condition and must not be merged: 5 and 23 differ in their
// output at stop, as do 18 and 37, while 2 and 41 treat undervoltage differently. The reserved
// values 21 and 22 hold the places before 23.
OptField a_do_functions()
{
    return options({
        {0,  "No output"},
        {1,  "AC drive running"},
        {2,  "Fault output (stop)"},
        {3,  "Frequency-level detection FDT1 output"},
        {4,  "Frequency reached"},
        {5,  "Zero-speed running (no output at stop)"},
        {6,  "Motor overload pre-warning"},
        {7,  "AC drive overload pre-warning"},
        {8,  "Set count value reached"},
        {9,  "Designated count value reached"},
        {10, "Length reached"},
        {11, "PLC cycle complete"},
        {12, "Accumulative running time reached"},
        {13, "Frequency limited"},
        {14, "Torque limited"},
        {15, "Ready for RUN"},
        {16, "AI1 larger than AI2"},
        {17, "Frequency upper limit reached"},
        {18, "Frequency lower limit reached (no output at stop)"},
        {19, "Undervoltage state output"},
        {20, "Communication setting"},
        {21, "Reserved"},
        {22, "Reserved"},
        {23, "Zero-speed running 2 (having output at stop)"},
        {24, "Accumulative power-on time reached"},
        {25, "Frequency level detection FDT2 output"},
        {26, "Frequency 1 reached"},
        {27, "Frequency 2 reached"},
        {28, "Current 1 reached"},
        {29, "Current 2 reached"},
        {30, "Timing reached"},
        {31, "AI1 input limit exceeded"},
        {32, "Load becoming 0"},
        {33, "Reverse running"},
        {34, "Zero current state"},
        {35, "Module temperature reached"},
        {36, "Software current limit exceeded"},
        {37, "Frequency lower limit reached (having output at stop)"},
        {38, "Alarm output"},
        {39, "Motor overheat warning"},
        {40, "Current running time reached"},
        {41, "Fault output (no output at undervoltage)"},
    });
}

// Used for the FMP and the AO outputs alike. Values 14 and 15 state a fixed scale, so with 14 an
// output of 25.0% stands for 250.0 A. Values 3 and 16 are both torque, the first without its sign.
OptField a_ao_functions(AModel m)
{
    return options({
        {0,  "Running frequency"},
        {1,  "Set frequency"},
        {2,  "Output current"},
        {3,  "Output torque (absolute value)"},
        {4,  "Output power"},
        {5,  "Output voltage"},
        {6,  "Pulse input (100.0% = 100.0 kHz)"},
        {7,  "AI1"},
        {8,  "AI2"},
        {9,  a_ai3(m)},
        {10, "Length"},
        {11, "Count value"},
        {12, "Communication setting"},
        {13, "Motor rotational speed"},
        {14, "Output current (100.0% = 1000.0 A)"},
        {15, "Output voltage (100.0% = 1000.0 V)"},
        {16, "Output torque (actual value)"},
    });
}

// Codes 0 to 7 double at each step, so code 5 is 300 * 32 = 9600. Code 8 breaks the pattern with
// 57600 instead of 76800, which is why the rate has to be looked up and cannot be computed from
// the code.
OptField a_baud_rates()
{
    return options({
        {0, "300BPS"},
        {1, "600BPS"},
        {2, "1200BPS"},
        {3, "2400BPS"},
        {4, "4800BPS"},
        {5, "9600BPS"},
        {6, "19200BPS"},
        {7, "38400BPS"},
        {8, "57600BPS"},
        {9, "115200BPS"},
    });
}

// Only value 3 varies with the model. Values 6 and 7 combine AI1 and AI2 and never involve AI3, so
// they read the same everywhere.
OptField a_torque_limit_sources(AModel m)
{
    return options({
        {0, "Digital setting"},
        {1, "AI1"},
        {2, "AI2"},
        {3, a_ai3(m)},
        {4, "Pulse setting"},
        {5, "Communication setting"},
        {6, "MIN(AI1, AI2)"},
        {7, "MAX(AI1, AI2)"},
    });
}

OptField a_disabled_enabled()
{
    return options({{0, "Disabled"}, {1, "Enabled"}});
}

OptField a_no_yes()
{
    return options({{0, "No"}, {1, "Yes"}});
}

// Turns a list of captions into one two-way field per caption, all sharing the same pair of texts:
// text0 for value 0 and text1 for value 1. The fields keep the order of the captions, so swapping
// two captions swaps the positions they describe. Swapping text0 and text1 inverts the meaning of
// every field.
std::vector<OptField> a_digit_per_item(std::initializer_list<const char*> captions, const char* text0,
                                       const char* text1)
{
    std::vector<OptField> fields;
    for (const char* caption : captions)
        fields.push_back(field(caption, {{0, text0}, {1, text1}}));
    return fields;
}
