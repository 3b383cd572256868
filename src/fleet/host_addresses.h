// Where a Modbus TCP host name leads: the numeric addresses it resolves to, so that one gateway
// spelled two ways ("localhost" and "127.0.0.1") is known for one. Plain C++.
#pragma once

#include <string>
#include <vector>

// The host's numeric addresses ("127.0.0.1", "::1"), sorted; none when it cannot be resolved.
// A numeric address is its own, without a lookup.
std::vector<std::string> host_addresses(const std::string& host);

// Whether two address lists share an address.
bool share_an_address(const std::vector<std::string>& a, const std::vector<std::string>& b);
