// The parts of an update address and the request texts that the HTTP helper
// builds from it, free of platform calls.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// True when the address starts with "https://" (compared without regard to case).
bool Update_UrlIsSecure(const std::string& url);
// The host after "http://" or "https://" up to the next "/", lower-cased;
// without its ":port" unless keepPort.
std::string Update_UrlHost(const std::string& url, bool keepPort);
// From the first "/" after the host to the end, query included; "/" when none.
std::string Update_UrlPath(const std::string& url);
// The port after the host's ":"; else 443 for https and 80 otherwise. 0 for a
// port that is not a number from 1 to 65535.
unsigned Update_UrlPort(const std::string& url);

// The extra headers completed with Accept, Referer and Accept-Language where
// the caller gave none, and for a POST with data the form content type and
// length. Nothing for a method other than GET and POST (either case).
std::optional<std::string> Update_CompleteHeaders(const std::string& headers,
                                                  const std::string& url, const std::string& method,
                                                  const std::string& postData);
// The (name, data) pairs of the "Set-Cookie: " lines of a raw header text.
std::vector<std::pair<std::string, std::string>> Update_CookiesFromHeaders(
    const std::string& headers);
