/*
 * Turns a 32-bit ZRTP short authentication value into the text two people compare by voice, either
 * two PGP words or four base-32 characters. zrtpSasHalves converts the value and splits the text
 * in two, zrtpSasText joins those halves for display, and zrtpRandomSasHalf makes a random half of
 * the same shape without any value. Each end of a call derives the text on its own, so the tables
 * and the bit order have to agree with the peer's. No state is kept between calls.
 */
#include "media/zrtp_crypto.hh"

#include <openssl/rand.h>

#include <cctype>

namespace talvio {

namespace {

// The PGP word list (public domain): words of two syllables for the even bytes of a text, of three for the odd ones,
// so that a swapped or repeated word is heard.
const char *const EvenWords[256] = {
        "aardvark",  "absurd",    "accrue",    "acme",      "adrift",    "adult",     "afflict",   "ahead",
        "aimless",   "Algol",     "allow",     "alone",     "ammo",      "ancient",   "apple",     "artist",
        "assume",    "Athens",    "atlas",     "Aztec",     "baboon",    "backfield", "backward",  "banjo",
        "beaming",   "bedlamp",   "beehive",   "beeswax",   "befriend",  "Belfast",   "berserk",   "billiard",
        "bison",     "blackjack", "blockade",  "blowtorch", "bluebird",  "bombast",   "bookshelf", "brackish",
        "breadline", "breakup",   "brickyard", "briefcase", "Burbank",   "button",    "buzzard",   "cement",
        "chairlift", "chatter",   "checkup",   "chisel",    "choking",   "chopper",   "Christmas", "clamshell",
        "classic",   "classroom", "cleanup",   "clockwork", "cobra",     "commence",  "concert",   "cowbell",
        "crackdown", "cranky",    "crowfoot",  "crucial",   "crumpled",  "crusade",   "cubic",     "dashboard",
        "deadbolt",  "deckhand",  "dogsled",   "dragnet",   "drainage",  "dreadful",  "drifter",   "dropper",
        "drumbeat",  "drunken",   "Dupont",    "dwelling",  "eating",    "edict",     "egghead",   "eightball",
        "endorse",   "endow",     "enlist",    "erase",     "escape",    "exceed",    "eyeglass",  "eyetooth",
        "facial",    "fallout",   "flagpole",  "flatfoot",  "flytrap",   "fracture",  "framework", "freedom",
        "frighten",  "gazelle",   "Geiger",    "glitter",   "glucose",   "goggles",   "goldfish",  "gremlin",
        "guidance",  "hamlet",    "highchair", "hockey",    "indoors",   "indulge",   "inverse",   "involve",
        "island",    "jawbone",   "keyboard",  "kickoff",   "kiwi",      "klaxon",    "locale",    "lockup",
        "merit",     "minnow",    "miser",     "Mohawk",    "mural",     "music",     "necklace",  "Neptune",
        "newborn",   "nightbird", "Oakland",   "obtuse",    "offload",   "optic",     "orca",      "payday",
        "peachy",    "pheasant",  "physique",  "playhouse", "Pluto",     "preclude",  "prefer",    "preshrunk",
        "printer",   "prowler",   "pupil",     "puppy",     "python",    "quadrant",  "quiver",    "quota",
        "ragtime",   "ratchet",   "rebirth",   "reform",    "regain",    "reindeer",  "rematch",   "repay",
        "retouch",   "revenge",   "reward",    "rhythm",    "ribcage",   "ringbolt",  "robust",    "rocker",
        "ruffled",   "sailboat",  "sawdust",   "scallion",  "scenic",    "scorecard", "Scotland",  "seabird",
        "select",    "sentence",  "shadow",    "shamrock",  "showgirl",  "skullcap",  "skydive",   "slingshot",
        "slowdown",  "snapline",  "snapshot",  "snowcap",   "snowslide", "solo",      "southward", "soybean",
        "spaniel",   "spearhead", "spellbind", "spheroid",  "spigot",    "spindle",   "spyglass",  "stagehand",
        "stagnate",  "stairway",  "standard",  "stapler",   "steamship", "sterling",  "stockman",  "stopwatch",
        "stormy",    "sugar",     "surmount",  "suspense",  "sweatband", "swelter",   "tactics",   "talon",
        "tapeworm",  "tempest",   "tiger",     "tissue",    "tonic",     "topmost",   "tracker",   "transit",
        "trauma",    "treadmill", "Trojan",    "trouble",   "tumor",     "tunnel",    "tycoon",    "uncut",
        "unearth",   "unwind",    "uproot",    "upset",     "upshot",    "vapor",     "village",   "virus",
        "Vulcan",    "waffle",    "wallet",    "watchword", "wayside",   "willow",    "woodlark",  "Zulu",
};

// The index is the byte value itself, so the order matters: moving one word makes this end show
// another word than the peer for the same byte. The declared size does not catch a lost entry,
// because the language fills the rest with null pointers. Entry 0 is adroitness and entry 255 is
// Yucatan.
const char *const OddWords[256] = {
        "adroitness",  "adviser",    "aftermath",  "aggregate",   "alkali",      "almighty",    "amulet",
        "amusement",   "antenna",    "applicant",  "Apollo",      "armistice",   "article",     "asteroid",
        "Atlantic",    "atmosphere", "autopsy",    "Babylon",     "backwater",   "barbecue",    "belowground",
        "bifocals",    "bodyguard",  "bookseller", "borderline",  "bottomless",  "Bradbury",    "bravado",
        "Brazilian",   "breakaway",  "Burlington", "businessman", "butterfat",   "Camelot",     "candidate",
        "cannonball",  "Capricorn",  "caravan",    "caretaker",   "celebrate",   "cellulose",   "certify",
        "chambermaid", "Cherokee",   "Chicago",    "clergyman",   "coherence",   "combustion",  "commando",
        "company",     "component",  "concurrent", "confidence",  "conformist",  "congregate",  "consensus",
        "consulting",  "corporate",  "corrosion",  "councilman",  "crossover",   "crucifix",    "cumbersome",
        "customer",    "Dakota",     "decadence",  "December",    "decimal",     "designing",   "detector",
        "detergent",   "determine",  "dictator",   "dinosaur",    "direction",   "disable",     "disbelief",
        "disruptive",  "distortion", "document",   "embezzle",    "enchanting",  "enrollment",  "enterprise",
        "equation",    "equipment",  "escapade",   "Eskimo",      "everyday",    "examine",     "existence",
        "exodus",      "fascinate",  "filament",   "finicky",     "forever",     "fortitude",   "frequency",
        "gadgetry",    "Galveston",  "getaway",    "glossary",    "gossamer",    "graduate",    "gravity",
        "guitarist",   "hamburger",  "Hamilton",   "handiwork",   "hazardous",   "headwaters",  "hemisphere",
        "hesitate",    "hideaway",   "holiness",   "hurricane",   "hydraulic",   "impartial",   "impetus",
        "inception",   "indigo",     "inertia",    "infancy",     "inferno",     "informant",   "insincere",
        "insurgent",   "integrate",  "intention",  "inventive",   "Istanbul",    "Jamaica",     "Jupiter",
        "leprosy",     "letterhead", "liberty",    "maritime",    "matchmaker",  "maverick",    "Medusa",
        "megaton",     "microscope", "microwave",  "midsummer",   "millionaire", "miracle",     "misnomer",
        "molasses",    "molecule",   "Montana",    "monument",    "mosquito",    "narrative",   "nebula",
        "newsletter",  "Norwegian",  "October",    "Ohio",        "onlooker",    "opulent",     "Orlando",
        "outfielder",  "Pacific",    "pandemic",   "Pandora",     "paperweight", "paragon",     "paragraph",
        "paramount",   "passenger",  "pedigree",   "Pegasus",     "penetrate",   "perceptive",  "performance",
        "pharmacy",    "phonetic",   "photograph", "pioneer",     "pocketful",   "politeness",  "positive",
        "potato",      "processor",  "provincial", "proximate",   "puberty",     "publisher",   "pyramid",
        "quantity",    "racketeer",  "rebellion",  "recipe",      "recover",     "repellent",   "replica",
        "reproduce",   "resistor",   "responsive", "retraction",  "retrieval",   "retrospect",  "revenue",
        "revival",     "revolver",   "sandalwood", "sardonic",    "Saturday",    "savagery",    "scavenger",
        "sensation",   "sociable",   "souvenir",   "specialist",  "speculate",   "stethoscope", "stupendous",
        "supportive",  "surrender",  "suspicious", "sympathy",    "tambourine",  "telephone",   "therapist",
        "tobacco",     "tolerance",  "tomorrow",   "torpedo",     "tradition",   "travesty",    "trombonist",
        "truncated",   "typewriter", "ultimate",   "undaunted",   "underfoot",   "unicorn",     "unify",
        "universe",    "unravel",    "upcoming",   "vacancy",     "vagabond",    "vertigo",     "Virginia",
        "visitor",     "vocalist",   "voyager",    "warranty",    "Waterloo",    "whimsical",   "Wichita",
        "Wilmington",  "Wyoming",    "yesteryear", "Yucatan",
};

// z-base-32: the characters least often confused when read aloud or written down.
const char Base32[] = "ybndrfg8ejkmcpqxot1uwisza345h769";

uint8_t randomByte() {
    uint8_t value = 0;
    RAND_bytes(&value, 1);
    return value;
}

// Works on its own copy, so the caller's string stays as it was. The cast to unsigned char is
// needed because toupper is undefined for most negative values, which a plain char can hold.
// Digits pass through unchanged.
std::string upper(std::string text) {
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Here odd means the position of the byte in the text, counted from zero, and not whether its
// value is odd. A uint8_t cannot exceed 255, so 256 entries need no range check. The pointer
// refers to a string literal and must not be freed.
const char *zrtpPgpWord(uint8_t value, bool odd) { return odd ? OddWords[value] : EvenWords[value]; }

// Reads the value from its most significant bit down and overwrites both outputs, whatever they
// held. The low 16 bits have no influence on the B256 form and the low 12 bits none on the base-32
// form, so values that differ only there give the same text.
void zrtpSasHalves(ZrtpSasType type, uint32_t sasValue, std::string &first, std::string &second) {
    if (type == ZrtpSasType::B256) {
        // The leftmost 16 bits: one word of the even list, one of the odd list.
        first = EvenWords[(sasValue >> 24) & 0xFF];
        // For 0x01020000 the first byte is 1 and picks absurd, the second is 2 and picks
        // aftermath. The mask keeps the index below 256, since the shift leaves the first byte
        // above the second.
        second = OddWords[(sasValue >> 16) & 0xFF];
        return;
    }
    // The leftmost 20 bits as four characters of five bits each.
    std::string text;
    // The shifts are 27, 22, 17 and 12, walking down the top 20 bits; the mask drops the groups
    // already used and keeps the index within the 32 characters. For 0x08864000 the groups are 1,
    // 2, 3 and 4, giving b, n, d and r, so the halves become BN and DR. Any type other than B256
    // arrives here.
    for (int i = 0; i < 4; ++i)
        text += Base32[(sasValue >> (27 - 5 * i)) & 0x1F];
    text = upper(text);
    first = text.substr(0, 2);
    second = text.substr(2, 2);
}

// Only the word form gets a separator, because its words vary in length, whereas the base-32
// halves have two characters each: absurd:aftermath against BNDR.
std::string zrtpSasText(ZrtpSasType type, uint32_t sasValue) {
    std::string first, second;
    zrtpSasHalves(type, sasValue, first, second);
    return type == ZrtpSasType::B256 ? first + ":" + second : first + second;
}

// The responder's half corresponds to the second one from zrtpSasHalves, hence the odd list. In
// the base-32 form both halves are built alike, so the flag makes no difference there.
std::string zrtpRandomSasHalf(ZrtpSasType type, bool responderHalf) {
    if (type == ZrtpSasType::B256) return responderHalf ? OddWords[randomByte()] : EvenWords[randomByte()];
    std::string text;
    // Masking to five bits favours no character: 256 byte values over 32 characters leave eight
    // values for each. A byte of 0x21 becomes index 1, the letter B once in upper case.
    for (int i = 0; i < 2; ++i)
        text += Base32[randomByte() & 0x1F];
    return upper(text);
}

} // namespace talvio
