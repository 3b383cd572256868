#include "catalog/model_registry.h"

ZOLT_data ZOLT_data_main;

std::array<ZOLT_data*, 5> all_catalogues()
{
    return {&ZOLT_data_ARVO, &ZOLT_data_BELTA, &ZOLT_data_CIRRO, &ZOLT_data_DELMA, &ZOLT_data_EVRO};
}

std::string model_names_text()
{
    const auto models = all_catalogues();
    std::string text;
    for (size_t i = 0; i < models.size(); ++i) {
        if (i > 0)
            text += i + 1 == models.size() ? " or " : ", ";
        text += models[i]->ZOLT_model_name;
    }
    return text;
}

ZOLT_data* find_model(std::string_view name)
{
    for (ZOLT_data* data : all_catalogues())
        if (data->ZOLT_model_name == name)
            return data;
    return nullptr;
}

bool activate_model(std::string_view name)
{
    ZOLT_data* data = find_model(name);
    if (!data)
        return false;
    ZOLT_data_main = *data;
    fill_in_names(ZOLT_data_main);
    return true;
}

void fill_in_names(ZOLT_data& data)
{
    // A name table longer than the row list does not belong to these rows: leave them alone.
    if (data.ZOLT_code.size() < data.ZOLT_language.size())
        return;
    for (size_t i = 0; i < data.ZOLT_language.size(); ++i) {
        const ZOLT_name_entry& entry = data.ZOLT_language[i];
        if (entry.size() > 1)
            data.ZOLT_code[i].Name = entry[1];
    }
}
