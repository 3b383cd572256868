#include "catalog/model_registry.h"


namespace {

// What builds each catalogue, in the order of kModelNames.
constexpr std::array<ZOLT_data& (*)(), 5> kCatalogueOf {ZOLT_data_ARVO, ZOLT_data_BELTA, ZOLT_data_CIRRO,
                                                        ZOLT_data_DELMA, ZOLT_data_EVRO};

} // namespace

std::array<ZOLT_data*, 5> all_catalogues()
{
    std::array<ZOLT_data*, 5> all {};
    for (size_t i = 0; i < kCatalogueOf.size(); ++i)
        all[i] = &kCatalogueOf[i]();
    return all;
}

std::string model_names_text()
{
    std::string text;
    for (size_t i = 0; i < kModelNames.size(); ++i) {
        if (i > 0)
            text += i + 1 == kModelNames.size() ? " or " : ", ";
        text += kModelNames[i];
    }
    return text;
}

ZOLT_data* find_model(std::string_view name)
{
    for (size_t i = 0; i < kModelNames.size(); ++i)
        if (kModelNames[i] == name)
            return &kCatalogueOf[i]();
    return nullptr;
}

bool activate_model(ZOLT_data& active, std::string_view name)
{
    ZOLT_data* data = find_model(name);
    if (!data)
        return false;
    active = *data;
    fill_in_names(active);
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
