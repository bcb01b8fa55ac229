#pragma once

#include <list>
#include <memory>
#include <string>

namespace talvio {

/// The numbering plan of a country: its ISO 3166-1 code, name, country calling code, usual length of a national
/// (significant) number and the prefix dialled there for calls abroad. The library holds one plan per country or
/// territory of the ITU list (Factory::getDialPlans, in order of country name).
class DialPlan {
public:
    DialPlan(std::string country, std::string isoCountryCode, std::string countryCallingCode, int nationalNumberLength,
             std::string internationalCallPrefix);

    /// Country name in English ("France").
    const std::string &getCountry() const { return mCountry; }
    /// ISO 3166-1 alpha-2 code ("FR").
    const std::string &getIsoCountryCode() const { return mIso; }
    /// Country calling code without "+" ("33").
    const std::string &getCountryCallingCode() const { return mCcc; }
    /// Usual length of a national significant number (without trunk prefix).
    int getNationalNumberLength() const { return mNationalNumberLength; }
    /// Prefix dialled for international calls ("00", "011"...).
    const std::string &getInternationalCallPrefix() const { return mIcp; }
    /// The country's flag as text (the two regional indicator symbols of the ISO code, UTF-8).
    std::string getFlag() const;
    /// True for the generic plan (no country: no calling code).
    bool isGeneric() const { return mCcc.empty(); }

    /// The number in international form by this plan: spaces, dots, dashes, slashes and brackets dropped; a
    /// number that starts with "+" or with the plan's international call prefix is already international; other
    /// numbers are national: their trunk prefix ("0"; "1" in the North American plan) is dropped (not in Italy,
    /// San Marino and Vatican City, where the 0 belongs to the number) and "+<calling code>" put in front. With
    /// escapePlus, the "+" is written as the plan's international call prefix. Text that is not a phone number
    /// (letters, or no digit) is returned unchanged; the generic plan only drops the separators.
    std::string formatPhoneNumber(const std::string &phoneNumber, bool escapePlus) const;

    /// Every plan, in order of country name.
    static const std::list<std::shared_ptr<DialPlan>> &getAllList();
    /// The plan of a calling code ("1", "+33", "0033" are read alike); for a code shared by several countries the
    /// main one (1: United States, 7: Russia, 44: United Kingdom, 61: Australia, ...). The generic plan when none.
    static std::shared_ptr<DialPlan> byCcc(const std::string &ccc);
    static std::shared_ptr<DialPlan> byCccAsInt(int ccc);
    /// The plan of an ISO 3166-1 alpha-2 code (case ignored); the generic plan when none.
    static std::shared_ptr<DialPlan> byIso(const std::string &iso);
    /// The calling code that starts an E.164 number ("+33612345678" -> 33), -1 when none matches.
    static int lookupCccFromE164(const std::string &e164);
    /// The calling code of an ISO country code, -1 when unknown.
    static int lookupCccFromIso(const std::string &iso);
    /// The plan without country (no calling code, "00" prefix).
    static std::shared_ptr<DialPlan> getGeneric();

private:
    std::string mCountry, mIso, mCcc;
    int mNationalNumberLength;
    std::string mIcp;
};

} // namespace talvio
