// The five compiled-in catalogues, the active catalogue, model lookup and activation.
#pragma once

#include "catalog/ZOLT_data.h"

#include <array>
#include <string>
#include <string_view>

inline constexpr std::string_view ZOLT_model_name_ARVO = "ARVO";
inline constexpr std::string_view ZOLT_model_name_BELTA = "BELTA";
inline constexpr std::string_view ZOLT_model_name_CIRRO = "CIRRO";
inline constexpr std::string_view ZOLT_model_name_DELMA = "DELMA";
inline constexpr std::string_view ZOLT_model_name_EVRO = "EVRO";

// The five catalogues, each built on its first use.
ZOLT_data& ZOLT_data_ARVO();
ZOLT_data& ZOLT_data_BELTA();
ZOLT_data& ZOLT_data_CIRRO();
ZOLT_data& ZOLT_data_DELMA();
ZOLT_data& ZOLT_data_EVRO();

// The active catalogue of the process session (params/session.h); empty until the first
// activation. Guarded by shared_state_lock().
extern ZOLT_data& ZOLT_data_main;

// The five catalogues in lookup order: ARVO, BELTA, CIRRO, DELMA, EVRO (builds all five).
std::array<ZOLT_data*, 5> all_catalogues();

// The model names in lookup order.
inline constexpr std::array<std::string_view, 5> kModelNames {ZOLT_model_name_ARVO, ZOLT_model_name_BELTA,
                                                              ZOLT_model_name_CIRRO, ZOLT_model_name_DELMA,
                                                              ZOLT_model_name_EVRO};

// The model names in lookup order as a technician reads them: "ARVO, BELTA, CIRRO, DELMA or EVRO".
std::string model_names_text();

// The static catalogue whose model name equals name exactly (built only then), or nullptr.
ZOLT_data* find_model(std::string_view name);

// Makes the named model's catalogue the active one, `active`, and fills in its names.
// Returns false (and changes nothing) when no model has that name.
bool activate_model(ZOLT_data& active, std::string_view name);
// The same for the process session's active catalogue.
inline bool activate_model(std::string_view name) { return activate_model(ZOLT_data_main, name); }

// Sets each row's Name from position 1 of its name-table entry (see model_registry.cpp).
void fill_in_names(ZOLT_data& data);
inline void fill_in_names() { fill_in_names(ZOLT_data_main); }
