// Fuzz target: the fleet inventory reader. The input is an inventory file's bytes. Whatever they
// hold, reading gives drives or an error naming a line of the text; every drive it gives has a
// name that stays inside the backup folder, a slave 1..247, a known model and a name no other
// drive has. Written back as CSV with every field quoted, the drives read back the same.
#include "catalog/model_registry.h"
#include "fleet/inventory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "inventory: %s\n", what);
    std::abort();
}

std::string quoted(const std::string& field)
{
    std::string out = "\"";
    for (char c : field)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string as_csv(const std::vector<InventoryDrive>& drives)
{
    std::string text = "name,port,slave,model,baud,parity,data_bits,stop_bits\n";
    for (const InventoryDrive& d : drives)
        text += quoted(d.name) + ',' + quoted(d.port) + ',' + quoted(std::to_string(d.slave)) + ',' + quoted(d.model)
              + ',' + quoted(std::to_string(d.baud)) + ',' + quoted(std::string(1, d.parity)) + ','
              + quoted(std::to_string(d.data_bits)) + ',' + quoted(std::to_string(d.stop_bits)) + '\n';
    return text;
}

bool same_drive(const InventoryDrive& a, const InventoryDrive& b)
{
    return a.name == b.name && a.port == b.port && a.slave == b.slave && a.model == b.model && a.baud == b.baud
        && a.parity == b.parity && a.data_bits == b.data_bits && a.stop_bits == b.stop_bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const InventoryResult result = read_inventory(text);
    // Lines end with CR LF, LF or CR alone.
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    if (const auto* error = std::get_if<InventoryError>(&result)) {
        if (error->line > lines)
            fail("an error names a line past the end");
        return 0;
    }
    const auto& drives = std::get<std::vector<InventoryDrive>>(result);
    std::set<std::string> names;
    for (const InventoryDrive& d : drives) {
        if (folder_name_problem(d.name))
            fail("a drive's name cannot be a folder name");
        if (d.slave < 1 || d.slave > 247)
            fail("a slave outside 1..247");
        if (!find_model(d.model))
            fail("an unknown model");
        if (!names.insert(d.name).second)
            fail("two drives with one name");
        if (d.line < 2 || d.line > lines)
            fail("a drive on no line of the text");
    }
    const InventoryResult again = read_inventory(as_csv(drives));
    const auto* reread = std::get_if<std::vector<InventoryDrive>>(&again);
    if (!reread)
        fail("the drives written back cannot be read");
    if (!std::equal(drives.begin(), drives.end(), reread->begin(), reread->end(), same_drive))
        fail("the drives written back read as other drives");
    return 0;
}
