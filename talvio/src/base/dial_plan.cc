/*
 * Answers questions about national phone numbering from one fixed table: which plan goes with a
 * country or a calling code, and how a typed number looks in international form. The table becomes
 * a list of shared DialPlan objects on first use, and the lookups walk that list. A lookup that
 * finds no plan returns the generic one, never null, while those that return a calling code as a
 * number use -1. The plan found then lends its calling code and call prefix to
 * formatPhoneNumber(). Nothing here changes a plan once it is built.
 */
#include "talvio/dial_plan.hh"
#include "base/text.hh"
#include "talvio/factory.hh"

#include <algorithm>
#include <cctype>
#include <map>

namespace talvio {

namespace {

// One table row of string literals, turned into a DialPlan by getAllList(). A new country takes
// one row, plus an entry in MainCountryOfCode when another row already has its calling code.
struct PlanRow {
    // May hold letters outside ASCII, as in "Åland Islands"; the lookups here do not compare it.
    const char *country;
    // Two capital letters. byIso() converts only the code it is asked for, so a row in lower case
    // would not be found.
    const char *iso;
    // Digits only, without a plus, because it is compared with bare digits and handed to
    // std::stoi().
    const char *ccc;
    // One typical figure per country, although real numbers can be shorter or longer, so it cannot
    // prove a number valid.
    int nnl;
    // Digits only, since it is compared with a number already stripped of separators. Its length
    // varies from "0" to "0011", so code has to use its size.
    const char *icp;
};

// Countries and territories with their calling codes (ITU-T E.164 assignments), national significant number length
// (the usual, longest common one) and international call prefix. In order of country name.
const PlanRow Plans[] = {
        {"Afghanistan", "AF", "93", 9, "00"},
        {"Åland Islands", "AX", "358", 10, "00"},
        {"Albania", "AL", "355", 9, "00"},
        {"Algeria", "DZ", "213", 9, "00"},
        {"American Samoa", "AS", "1", 10, "011"},
        {"Andorra", "AD", "376", 6, "00"},
        {"Angola", "AO", "244", 9, "00"},
        {"Anguilla", "AI", "1", 10, "011"},
        {"Antigua and Barbuda", "AG", "1", 10, "011"},
        {"Argentina", "AR", "54", 10, "00"},
        {"Armenia", "AM", "374", 8, "00"},
        {"Aruba", "AW", "297", 7, "00"},
        {"Ascension Island", "AC", "247", 5, "00"},
        {"Australia", "AU", "61", 9, "0011"},
        {"Austria", "AT", "43", 13, "00"},
        {"Azerbaijan", "AZ", "994", 9, "00"},
        {"Bahamas", "BS", "1", 10, "011"},
        {"Bahrain", "BH", "973", 8, "00"},
        {"Bangladesh", "BD", "880", 10, "00"},
        {"Barbados", "BB", "1", 10, "011"},
        {"Belarus", "BY", "375", 9, "810"},
        {"Belgium", "BE", "32", 9, "00"},
        {"Belize", "BZ", "501", 7, "00"},
        {"Benin", "BJ", "229", 10, "00"},
        {"Bermuda", "BM", "1", 10, "011"},
        {"Bhutan", "BT", "975", 8, "00"},
        {"Bolivia", "BO", "591", 8, "00"},
        {"Bonaire, Sint Eustatius and Saba", "BQ", "599", 7, "00"},
        {"Bosnia and Herzegovina", "BA", "387", 8, "00"},
        {"Botswana", "BW", "267", 8, "00"},
        {"Brazil", "BR", "55", 11, "00"},
        {"British Indian Ocean Territory", "IO", "246", 7, "00"},
        {"British Virgin Islands", "VG", "1", 10, "011"},
        {"Brunei", "BN", "673", 7, "00"},
        {"Bulgaria", "BG", "359", 9, "00"},
        {"Burkina Faso", "BF", "226", 8, "00"},
        {"Burundi", "BI", "257", 8, "00"},
        {"Cambodia", "KH", "855", 9, "001"},
        {"Cameroon", "CM", "237", 9, "00"},
        {"Canada", "CA", "1", 10, "011"},
        {"Cape Verde", "CV", "238", 7, "0"},
        {"Cayman Islands", "KY", "1", 10, "011"},
        {"Central African Republic", "CF", "236", 8, "00"},
        {"Chad", "TD", "235", 8, "00"},
        {"Chile", "CL", "56", 9, "00"},
        {"China", "CN", "86", 11, "00"},
        {"Christmas Island", "CX", "61", 9, "0011"},
        {"Cocos (Keeling) Islands", "CC", "61", 9, "0011"},
        {"Colombia", "CO", "57", 10, "00"},
        {"Comoros", "KM", "269", 7, "00"},
        {"Congo", "CG", "242", 9, "00"},
        {"Congo, Democratic Republic of the", "CD", "243", 9, "00"},
        {"Cook Islands", "CK", "682", 5, "00"},
        {"Costa Rica", "CR", "506", 8, "00"},
        {"Côte d'Ivoire", "CI", "225", 10, "00"},
        {"Croatia", "HR", "385", 9, "00"},
        {"Cuba", "CU", "53", 8, "119"},
        {"Curaçao", "CW", "599", 7, "00"},
        {"Cyprus", "CY", "357", 8, "00"},
        {"Czech Republic", "CZ", "420", 9, "00"},
        {"Denmark", "DK", "45", 8, "00"},
        {"Djibouti", "DJ", "253", 8, "00"},
        {"Dominica", "DM", "1", 10, "011"},
        {"Dominican Republic", "DO", "1", 10, "011"},
        {"Ecuador", "EC", "593", 9, "00"},
        {"Egypt", "EG", "20", 10, "00"},
        {"El Salvador", "SV", "503", 8, "00"},
        {"Equatorial Guinea", "GQ", "240", 9, "00"},
        {"Eritrea", "ER", "291", 7, "00"},
        {"Estonia", "EE", "372", 8, "00"},
        {"Eswatini", "SZ", "268", 8, "00"},
        {"Ethiopia", "ET", "251", 9, "00"},
        {"Falkland Islands", "FK", "500", 5, "00"},
        {"Faroe Islands", "FO", "298", 6, "00"},
        {"Fiji", "FJ", "679", 7, "00"},
        {"Finland", "FI", "358", 10, "00"},
        {"France", "FR", "33", 9, "00"},
        {"French Guiana", "GF", "594", 9, "00"},
        {"French Polynesia", "PF", "689", 8, "00"},
        {"Gabon", "GA", "241", 8, "00"},
        {"Gambia", "GM", "220", 7, "00"},
        {"Georgia", "GE", "995", 9, "00"},
        {"Germany", "DE", "49", 11, "00"},
        {"Ghana", "GH", "233", 9, "00"},
        {"Gibraltar", "GI", "350", 8, "00"},
        {"Greece", "GR", "30", 10, "00"},
        {"Greenland", "GL", "299", 6, "00"},
        {"Grenada", "GD", "1", 10, "011"},
        {"Guadeloupe", "GP", "590", 9, "00"},
        {"Guam", "GU", "1", 10, "011"},
        {"Guatemala", "GT", "502", 8, "00"},
        {"Guernsey", "GG", "44", 10, "00"},
        {"Guinea", "GN", "224", 9, "00"},
        {"Guinea-Bissau", "GW", "245", 9, "00"},
        {"Guyana", "GY", "592", 7, "001"},
        {"Haiti", "HT", "509", 8, "00"},
        {"Honduras", "HN", "504", 8, "00"},
        {"Hong Kong", "HK", "852", 8, "001"},
        {"Hungary", "HU", "36", 9, "00"},
        {"Iceland", "IS", "354", 7, "00"},
        {"India", "IN", "91", 10, "00"},
        {"Indonesia", "ID", "62", 11, "001"},
        {"Iran", "IR", "98", 10, "00"},
        {"Iraq", "IQ", "964", 10, "00"},
        {"Ireland", "IE", "353", 9, "00"},
        {"Isle of Man", "IM", "44", 10, "00"},
        {"Israel", "IL", "972", 9, "00"},
        {"Italy", "IT", "39", 10, "00"},
        {"Jamaica", "JM", "1", 10, "011"},
        {"Japan", "JP", "81", 10, "010"},
        {"Jersey", "JE", "44", 10, "00"},
        {"Jordan", "JO", "962", 9, "00"},
        {"Kazakhstan", "KZ", "7", 10, "810"},
        {"Kenya", "KE", "254", 9, "000"},
        {"Kiribati", "KI", "686", 8, "00"},
        {"Korea, North", "KP", "850", 10, "00"},
        {"Korea, South", "KR", "82", 10, "001"},
        {"Kosovo", "XK", "383", 8, "00"},
        {"Kuwait", "KW", "965", 8, "00"},
        {"Kyrgyzstan", "KG", "996", 9, "00"},
        {"Laos", "LA", "856", 10, "00"},
        {"Latvia", "LV", "371", 8, "00"},
        {"Lebanon", "LB", "961", 8, "00"},
        {"Lesotho", "LS", "266", 8, "00"},
        {"Liberia", "LR", "231", 8, "00"},
        {"Libya", "LY", "218", 9, "00"},
        {"Liechtenstein", "LI", "423", 7, "00"},
        {"Lithuania", "LT", "370", 8, "00"},
        {"Luxembourg", "LU", "352", 9, "00"},
        {"Macao", "MO", "853", 8, "00"},
        {"Madagascar", "MG", "261", 9, "00"},
        {"Malawi", "MW", "265", 9, "00"},
        {"Malaysia", "MY", "60", 10, "00"},
        {"Maldives", "MV", "960", 7, "00"},
        {"Mali", "ML", "223", 8, "00"},
        {"Malta", "MT", "356", 8, "00"},
        {"Marshall Islands", "MH", "692", 7, "011"},
        {"Martinique", "MQ", "596", 9, "00"},
        {"Mauritania", "MR", "222", 8, "00"},
        {"Mauritius", "MU", "230", 8, "00"},
        {"Mayotte", "YT", "262", 9, "00"},
        {"Mexico", "MX", "52", 10, "00"},
        {"Micronesia", "FM", "691", 7, "011"},
        {"Moldova", "MD", "373", 8, "00"},
        {"Monaco", "MC", "377", 8, "00"},
        {"Mongolia", "MN", "976", 8, "001"},
        {"Montenegro", "ME", "382", 8, "00"},
        {"Montserrat", "MS", "1", 10, "011"},
        {"Morocco", "MA", "212", 9, "00"},
        {"Mozambique", "MZ", "258", 9, "00"},
        {"Myanmar", "MM", "95", 9, "00"},
        {"Namibia", "NA", "264", 9, "00"},
        {"Nauru", "NR", "674", 7, "00"},
        {"Nepal", "NP", "977", 10, "00"},
        {"Netherlands", "NL", "31", 9, "00"},
        {"New Caledonia", "NC", "687", 6, "00"},
        {"New Zealand", "NZ", "64", 9, "00"},
        {"Nicaragua", "NI", "505", 8, "00"},
        {"Niger", "NE", "227", 8, "00"},
        {"Nigeria", "NG", "234", 10, "009"},
        {"Niue", "NU", "683", 4, "00"},
        {"Norfolk Island", "NF", "672", 6, "00"},
        {"North Macedonia", "MK", "389", 8, "00"},
        {"Northern Mariana Islands", "MP", "1", 10, "011"},
        {"Norway", "NO", "47", 8, "00"},
        {"Oman", "OM", "968", 8, "00"},
        {"Pakistan", "PK", "92", 10, "00"},
        {"Palau", "PW", "680", 7, "011"},
        {"Palestine", "PS", "970", 9, "00"},
        {"Panama", "PA", "507", 8, "00"},
        {"Papua New Guinea", "PG", "675", 8, "00"},
        {"Paraguay", "PY", "595", 9, "00"},
        {"Peru", "PE", "51", 9, "00"},
        {"Philippines", "PH", "63", 10, "00"},
        {"Poland", "PL", "48", 9, "00"},
        {"Portugal", "PT", "351", 9, "00"},
        {"Puerto Rico", "PR", "1", 10, "011"},
        {"Qatar", "QA", "974", 8, "00"},
        {"Réunion", "RE", "262", 9, "00"},
        {"Romania", "RO", "40", 9, "00"},
        {"Russia", "RU", "7", 10, "810"},
        {"Rwanda", "RW", "250", 9, "00"},
        {"Saint Barthélemy", "BL", "590", 9, "00"},
        {"Saint Helena", "SH", "290", 5, "00"},
        {"Saint Kitts and Nevis", "KN", "1", 10, "011"},
        {"Saint Lucia", "LC", "1", 10, "011"},
        {"Saint Martin", "MF", "590", 9, "00"},
        {"Saint Pierre and Miquelon", "PM", "508", 6, "00"},
        {"Saint Vincent and the Grenadines", "VC", "1", 10, "011"},
        {"Samoa", "WS", "685", 7, "0"},
        {"San Marino", "SM", "378", 10, "00"},
        {"São Tomé and Príncipe", "ST", "239", 7, "00"},
        {"Saudi Arabia", "SA", "966", 9, "00"},
        {"Senegal", "SN", "221", 9, "00"},
        {"Serbia", "RS", "381", 9, "00"},
        {"Seychelles", "SC", "248", 7, "00"},
        {"Sierra Leone", "SL", "232", 8, "00"},
        {"Singapore", "SG", "65", 8, "001"},
        {"Sint Maarten", "SX", "1", 10, "011"},
        {"Slovakia", "SK", "421", 9, "00"},
        {"Slovenia", "SI", "386", 8, "00"},
        {"Solomon Islands", "SB", "677", 7, "00"},
        {"Somalia", "SO", "252", 8, "00"},
        {"South Africa", "ZA", "27", 9, "00"},
        {"South Sudan", "SS", "211", 9, "00"},
        {"Spain", "ES", "34", 9, "00"},
        {"Sri Lanka", "LK", "94", 9, "00"},
        {"Sudan", "SD", "249", 9, "00"},
        {"Suriname", "SR", "597", 7, "00"},
        {"Svalbard and Jan Mayen", "SJ", "47", 8, "00"},
        {"Sweden", "SE", "46", 9, "00"},
        {"Switzerland", "CH", "41", 9, "00"},
        {"Syria", "SY", "963", 9, "00"},
        {"Taiwan", "TW", "886", 9, "002"},
        {"Tajikistan", "TJ", "992", 9, "810"},
        {"Tanzania", "TZ", "255", 9, "000"},
        {"Thailand", "TH", "66", 9, "001"},
        {"Timor-Leste", "TL", "670", 8, "00"},
        {"Togo", "TG", "228", 8, "00"},
        {"Tokelau", "TK", "690", 4, "00"},
        {"Tonga", "TO", "676", 5, "00"},
        {"Trinidad and Tobago", "TT", "1", 10, "011"},
        {"Tunisia", "TN", "216", 8, "00"},
        {"Turkey", "TR", "90", 10, "00"},
        {"Turkmenistan", "TM", "993", 8, "810"},
        {"Turks and Caicos Islands", "TC", "1", 10, "011"},
        {"Tuvalu", "TV", "688", 6, "00"},
        {"Uganda", "UG", "256", 9, "000"},
        {"Ukraine", "UA", "380", 9, "00"},
        {"United Arab Emirates", "AE", "971", 9, "00"},
        {"United Kingdom", "GB", "44", 10, "00"},
        {"United States", "US", "1", 10, "011"},
        {"United States Virgin Islands", "VI", "1", 10, "011"},
        {"Uruguay", "UY", "598", 8, "00"},
        {"Uzbekistan", "UZ", "998", 9, "810"},
        {"Vanuatu", "VU", "678", 7, "00"},
        {"Vatican City", "VA", "39", 10, "00"},
        {"Venezuela", "VE", "58", 10, "00"},
        {"Vietnam", "VN", "84", 9, "00"},
        {"Wallis and Futuna", "WF", "681", 6, "00"},
        {"Western Sahara", "EH", "212", 9, "00"},
        {"Yemen", "YE", "967", 9, "00"},
        {"Zambia", "ZM", "260", 9, "00"},
        {"Zimbabwe", "ZW", "263", 9, "00"},
};

// The country a calling code shared by several countries stands for.
const std::map<std::string, std::string> MainCountryOfCode = {
        {"1", "US"},   {"7", "RU"},   {"39", "IT"},  {"44", "GB"},  {"47", "NO"},  {"61", "AU"},
        {"212", "MA"}, {"262", "RE"}, {"358", "FI"}, {"590", "GP"}, {"599", "CW"},
};

// Digits of a calling code written "1", "+33", "0033" or " 33 "; "" when it holds anything else.
std::string cccDigits(const std::string &text) {
    std::string out;
    size_t i = 0;
    // Blanks go first so that a "+" or "00" behind them is still recognised as the prefix.
    while (i < text.size() && text[i] == ' ')
        ++i;
    // One prefix is dropped, not both: "+33" and "0033" each give "33". With i at the end of the
    // text compare() is still valid and finds no match, so an empty text gives an empty result.
    if (i < text.size() && text[i] == '+')
        ++i;
    else if (text.compare(i, 2, "00") == 0)
        i += 2;
    // Blanks between digits are allowed, but any other character voids the whole text: "33a" gives
    // "" and not "33".
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            out += text[i];
        else if (text[i] != ' ')
            return {};
    }
    // Also empty for "+" or "00" alone, which byCcc() then treats like invalid text.
    return out;
}

} // namespace

// The strings are taken by value and moved into the members. Nothing is checked here, so the form
// described for the table rows is up to the caller.
DialPlan::DialPlan(std::string country, std::string isoCountryCode, std::string countryCallingCode,
                   int nationalNumberLength, std::string internationalCallPrefix)
    : mCountry(std::move(country)), mIso(std::move(isoCountryCode)), mCcc(std::move(countryCallingCode)),
      mNationalNumberLength(nationalNumberLength), mIcp(std::move(internationalCallPrefix)) {}

// Builds the flag emoji from two regional indicator symbols in UTF-8, one for each letter of the
// ISO code. A plan without a two-letter code, such as the generic one, gives an empty string.
std::string DialPlan::getFlag() const {
    // The size test comes first so that both letters exist when they are read. The casts are
    // needed because isalpha() is undefined for negative char values.
    if (mIso.size() != 2 || !std::isalpha(static_cast<unsigned char>(mIso[0])) ||
        !std::isalpha(static_cast<unsigned char>(mIso[1])))
        return {};
    std::string out;
    // The offset counts from 'A', so the letters must be capitals: 'A' gives 0 and 'Z' gives 25,
    // which keeps cp between 0x1F1E6 and 0x1F1FF.
    for (char c : toUpperLocale(mIso)) {
        const unsigned cp = 0x1F1E6u + unsigned(c - 'A'); // regional indicator symbol
        // Code points above 0xFFFF take four bytes in UTF-8, carrying 3, 6, 6 and 6 bits. For 'F'
        // cp is 0x1F1EB and the bytes are F0 9F 87 AB, so "FR" gives eight bytes in all.
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Returns the number in international form, or the input unchanged when it holds anything but
// digits, common separators and one leading plus. With the French plan "01 23 45 67 89" becomes
// "+33123456789", or "0033123456789" when escapePlus is set.
std::string DialPlan::formatPhoneNumber(const std::string &phoneNumber, bool escapePlus) const {
    std::string digits;
    bool plus = false;
    for (char c : phoneNumber) {
        // Only digits are collected; the plus is kept as a flag and accepted only before the first
        // digit, so "1+2" is returned as it came.
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c == '+' && digits.empty() && !plus)
            plus = true;
        else if (c == ' ' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')' || c == '\t')
            continue;
        else
            return phoneNumber; // not a phone number
    }
    // Empty text, a lone "+" or separators alone hold no number to format.
    if (digits.empty()) return phoneNumber;
    // The generic plan has no calling code to put in front, so only the separators are removed.
    if (isGeneric()) return (plus ? "+" : "") + digits;
    std::string international; // digits after "+"
    // The order of these tests matters. A plus already marks an international number. The call
    // prefix must be tried before a leading zero is dropped: with the French plan "0049301234"
    // becomes "+49301234", while the national branch would remove one zero and put 33 in front. At
    // least one digit has to follow the prefix for it to count.
    if (plus)
        international = digits;
    else if (!mIcp.empty() && digits.size() > mIcp.size() && digits.compare(0, mIcp.size(), mIcp) == 0)
        international = digits.substr(mIcp.size());
    else {
        // What is left is taken as a number dialled inside the country of this plan.
        std::string national = digits;
        // In Italy, Vatican City and San Marino a leading zero is part of the number itself:
        // "0612345678" with the Italian plan becomes "+390612345678".
        const bool zeroBelongs = mCcc == "39" || mCcc == "378";
        if (mCcc == "1") {
            // Here 1 is both the calling code and the long-distance prefix. "12125550100" is cut
            // to ten digits before mCcc is added, or the result would begin with "+11". A
            // ten-digit number passes as it is.
            if (national.size() == 11 && national[0] == '1') national.erase(0, 1);
        } else if (!zeroBelongs && national.size() > 1 && national[0] == '0') {
            // One zero is dropped, the trunk prefix that is dialled only within the country:
            // "0301234567" with the German plan ends up as "+49301234567".
            national.erase(0, 1);
        }
        international = mCcc + national;
    }
    // With escapePlus the plan's own call prefix replaces the plus, the form dialled from that
    // country: the United States plan writes "011" in front.
    return (escapePlus ? mIcp : std::string("+")) + international;
}

// The list is built on the first call, once even if several threads arrive together, since C++
// guards the initialization of local statics. Callers get a reference to that one list, and its
// pointers lead to the same plan objects for everybody.
const std::list<std::shared_ptr<DialPlan>> &DialPlan::getAllList() {
    static const std::list<std::shared_ptr<DialPlan>> all = [] {
        std::list<std::shared_ptr<DialPlan>> out;
        for (const auto &row : Plans)
            out.push_back(std::make_shared<DialPlan>(row.country, row.iso, row.ccc, row.nnl, row.icp));
        return out;
    }();
    return all;
}

// One shared object that stands for "no plan found". Its empty ISO code makes getFlag() return an
// empty string, and its empty calling code has to be ruled out before any conversion to a number.
std::shared_ptr<DialPlan> DialPlan::getGeneric() {
    static const auto generic = std::make_shared<DialPlan>("generic", "", "", 10, "00");
    return generic;
}

// Accepts every spelling cccDigits() understands, so "+33", "0033" and "33" find the same plan.
std::shared_ptr<DialPlan> DialPlan::byCcc(const std::string &ccc) {
    const std::string code = cccDigits(ccc);
    if (code.empty()) return getGeneric();
    // Shared codes are settled before the list is walked, because the list is in order of country
    // name: "1" would otherwise give American Samoa and "44" Guernsey. An ISO code named in the
    // map must have a table row, or byIso() falls back to the generic plan.
    const auto main = MainCountryOfCode.find(code);
    if (main != MainCountryOfCode.end()) return byIso(main->second);
    // The remaining codes belong to one row each, so the first match is the only one.
    for (const auto &plan : getAllList())
        if (plan->getCountryCallingCode() == code) return plan;
    return getGeneric();
}

// Zero and negative values, among them the -1 of lookupCccFromE164() and lookupCccFromIso(), give
// the generic plan.
std::shared_ptr<DialPlan> DialPlan::byCccAsInt(int ccc) { return ccc > 0 ? byCcc(std::to_string(ccc)) : getGeneric(); }

// The input may be in either case: "fr" finds France. Empty or unknown text gives the generic
// plan.
std::shared_ptr<DialPlan> DialPlan::byIso(const std::string &iso) {
    const std::string wanted = toUpperLocale(iso);
    for (const auto &plan : getAllList())
        if (plan->getIsoCountryCode() == wanted) return plan;
    return getGeneric();
}

// Returns the calling code at the start of a number written as a plus and digits, or -1.
// Separators are not removed first, so "+3 3" fails at the blank. The characters behind the code
// are not examined.
int DialPlan::lookupCccFromE164(const std::string &e164) {
    if (e164.size() < 2 || e164[0] != '+') return -1;
    // Calling codes are prefix-free: at most one of the first 1 to 3 digits is assigned.
    for (size_t length = 1; length <= 3 && length < e164.size(); ++length) {
        // The loop keeps length below the size of the text, so that many characters do follow the
        // plus. For "+35812" this tries "3", "35" and then "358", which is in the table, and the
        // result is 358.
        const std::string code = e164.substr(1, length);
        if (!std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return -1;
        // Several rows can share a code, but the number returned is the same for each, so
        // MainCountryOfCode is not needed here.
        for (const auto &plan : getAllList())
            if (plan->getCountryCallingCode() == code) return std::stoi(code);
    }
    // Reached when no row fits, as for "+999", and when the text ends too early, as for "+3".
    return -1;
}

int DialPlan::lookupCccFromIso(const std::string &iso) {
    auto plan = byIso(iso);
    // The generic test has to come first: std::stoi() throws on the empty calling code of that
    // plan. "gb" gives 44.
    return plan->isGeneric() ? -1 : std::stoi(plan->getCountryCallingCode());
}

// Returns a copy of the list, which the caller may sort or filter freely, while the plans it
// points to stay shared.
std::list<std::shared_ptr<DialPlan>> Factory::getDialPlans() const { return DialPlan::getAllList(); }

} // namespace talvio
