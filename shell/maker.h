#pragma once

#include <QString>

// The maker's addresses, set as build options.
namespace veskarin {

// Scheme and host name, no path and no trailing slash.
inline constexpr char kWebAddress[] = VESKARIN_WEB_ADDRESS;
inline constexpr char kContactAddress[] = VESKARIN_CONTACT_ADDRESS;

// The host name part of kWebAddress, as the web link shows it.
QString WebHostName();

}  // namespace veskarin
