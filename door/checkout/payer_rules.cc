/*
 * Both rules work from their arguments alone and return new text, so a call touches no store or
 * screen.
 */
#include "door/checkout/payer_rules.h"

#include "door/screen/text_utils.h"

namespace paxly {

std::string NormalCountry(std::string_view typed) {
  std::string country = UpperCase(TrimRight(typed));
  country.erase(0, country.find_first_not_of(' '));
  if (country.empty() || country == "US") return "USA";
  return country;
}

std::string NormalZip(std::string_view typed, bool pad_five, bool dash_nine) {
  std::string zip = TrimRight(typed);
  if (pad_five && zip.size() == 5) {
    zip += "-0000";
  } else if (dash_nine && zip.size() == 9 && zip.find('-') == std::string::npos) {
    zip = zip.substr(0, 5) + "-" + zip.substr(5);
  }
  // The cut comes last; the two rewritten forms are 10 characters long and pass it unchanged.
  if (zip.size() > kMaxPayerZip) zip.resize(kMaxPayerZip);
  return zip;
}

}  // namespace paxly
