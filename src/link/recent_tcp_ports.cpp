/*
 * Keeps a short most-recent-first list of TCP endpoints in the user's settings. Remembering a port
 * loads the filtered list, reorders it through with_recent and writes the whole list back, so
 * entries the loader rejects also vanish from the store.
 */
#include "link/recent_tcp_ports.h"

#include "link/tcp_endpoint.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

constexpr const char* kKey = "link/recent_tcp_ports";

// The tool's own settings, wherever the platform keeps user settings.
QSettings tool_settings() { return QSettings(QStringLiteral("ZOLT"), QStringLiteral("zolt")); }

} // namespace

std::vector<std::string> with_recent(std::vector<std::string> recent, const std::string& entry)
{
    // Erasing before inserting keeps entries unique: A, B, C with C becomes C, A, B. Only a new
    // entry on a full list pushes the oldest out.
    recent.erase(std::remove(recent.begin(), recent.end(), entry), recent.end());
    recent.insert(recent.begin(), entry);
    if (recent.size() > kRecentTcpPorts)
        recent.resize(kRecentTcpPorts);
    return recent;
}

std::vector<std::string> load_recent_tcp_ports()
{
    std::vector<std::string> recent;
    for (const QString& stored : tool_settings().value(kKey).toStringList()) {
        const std::string entry = stored.toStdString();
        if (recent.size() == kRecentTcpPorts)
            break;
        // Duplicates are skipped here too, and only accepted entries count towards the limit.
        if (is_tcp_port_name(entry) && std::find(recent.begin(), recent.end(), entry) == recent.end())
            recent.push_back(entry);
    }
    return recent;
}

void remember_tcp_port(const std::string& port_name)
{
    QStringList stored;
    for (const std::string& entry : with_recent(load_recent_tcp_ports(), port_name))
        stored << QString::fromStdString(entry);
    QSettings settings = tool_settings();
    settings.setValue(kKey, stored);
    settings.sync();
}
