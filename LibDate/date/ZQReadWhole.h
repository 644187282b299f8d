#pragma once
// Typed values read whole, for fields that must refuse what they cannot
// read rather than take the part they can: each answers false, with a short
// reason for the user in why, for a text that is no value of its kind or
// names a part outside its range (month 13, hour 25, minute 99, a number too
// large for the value). An empty text reads as no value.
#include <string>

namespace ZQTarvel {

class ZQDate;
class ZQDuration;
class ZQRepeatConfig;

bool date_read_whole(const std::string& text, const ZQRepeatConfig* config, ZQDate& date, std::string& why);
bool duration_read_whole(const std::string& text, ZQDuration& duration, std::string& why);
// In the locale's separators (a percent sign and blanks are passed over).
bool number_read_whole(const std::string& text, bool integer, double& value, std::string& why);

} // namespace ZQTarvel
