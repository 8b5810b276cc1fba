/*
 * Reads the player's levels, coins and looks from a JSON file into memory, answers questions about
 * them and writes them back. The constructor loads at once; Parse checks the values it takes and
 * returns an empty string on success or the reason for refusal. One bad value rejects the whole
 * file: Load empties the book and has the file moved aside. Changes made later stay in memory
 * until Save writes the document.
 */
#include "game/records/records_book.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/io/load_limits.h"

namespace {

using Json = nlohmann::json;

// A new slot has to be added here: Save writes whatever slots are worn, but Parse reads back only
// these.
const char* const kSlots[] = {"paint", "cap", "trail"};
constexpr std::size_t kMaxLookName = 64;

// A whole number from 0 to `max`, or -1.
std::int64_t WholeNumber(const Json& value, std::int64_t max) {
  // Compared while unsigned, so a number too large for int64 is refused and not cast to a negative
  // one. A float such as 2.0 falls through to the end and is refused.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(max) ? static_cast<std::int64_t>(number) : -1;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= 0 && number <= max ? number : -1;
  }
  return -1;
}

// "12" for level 12: decimal digits only, no sign, no leading zero.
int LevelNumber(const std::string& key) {
  // Five digits leave room for 10000 and cannot overflow stoi. Refusing leading zeros keeps "7"
  // and "07" from naming the same level.
  if (key.empty() || key.size() > 5 || key[0] == '0') return 0;
  if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::stoi(key);
}

// Checks only the form, not the catalogue, so a look this game does not sell stays in the book and
// is saved again.
bool IsLookName(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  return text.size() <= kMaxLookName &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '.'; });
}

}  // namespace

RecordsBook::RecordsBook(std::filesystem::path file, sr::StoredFile::WarningSink warn, bool readOnly)
    : file_(std::move(file), "records", std::move(warn), readOnly) {
  Load();
}

void RecordsBook::Load() {
  const sr::Result<std::string> file = file_.Read(kMaxFileBytes);
  if (file.GetStatus().IsNotFound()) return;  // no race finished yet
  std::string problem = file ? Parse(file.Value()) : file.Message();
  if (problem.empty()) return;
  // Parse writes straight into the members, so a fault in the third level leaves two already
  // stored; all of it has to go.
  levels_.clear();
  coins_ = 0;
  looks_.clear();
  worn_.clear();
  file_.MoveAside(problem);
}

std::string RecordsBook::Parse(const std::string& text) {
  int depth = 0;
  bool tooDeep = false;
  const Json document = Json::parse(
      text,
      [&](int, Json::parse_event_t event, Json&) {
        // Counts open objects and arrays: the owned list inside looks inside the document is depth
        // 3. Once the limit is passed tooDeep stays set, and the callback rejects everything that
        // follows.
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
          tooDeep = tooDeep || ++depth > sr::load_limits::kMaxJsonDepth;
        else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end)
          --depth;
        return !tooDeep;
      },
      /*allow_exceptions=*/false);
  // Asked first, because the rejected parts leave a document that later checks would refuse for
  // the wrong reason.
  if (tooDeep) return "nests deeper than " + std::to_string(sr::load_limits::kMaxJsonDepth) + " levels";
  if (document.is_discarded()) return "is not valid JSON";
  if (!document.is_object()) return "is not a JSON object";
  const auto version = document.find("version");
  if (version == document.end() || WholeNumber(*version, kMaxCount) < 0) return "has no version";
  if (*version != kVersion) return "is version " + version->dump() + ", which this game does not read";

  // Coins, levels, looks and the entries of a level may be missing and then keep their values;
  // what is present has to pass its check.
  if (const auto coins = document.find("coins"); coins != document.end()) {
    const std::int64_t value = WholeNumber(*coins, kMaxCount);
    if (value < 0) return "holds coins that are not a whole number from 0 to " + std::to_string(kMaxCount);
    coins_ = static_cast<int>(value);
  }

  if (const auto levels = document.find("levels"); levels != document.end()) {
    if (!levels->is_object()) return "has levels that are not an object";
    for (const auto& [key, entry] : levels->items()) {
      const int level = LevelNumber(key);
      if (level < 1 || level > kMaxLevel) return "has a level \"" + key + "\" that is not 1 to 10000";
      if (!entry.is_object()) return "has level " + key + " that is not an object";
      LevelRecord record;
      // Ties each JSON name to its field and limit, so one loop checks all five; stars go up to 3.
      const struct {
        const char* name;
        int* field;
        std::int64_t max;
      } counts[] = {{"bestPlace", &record.bestPlace, kMaxCount},
                    {"stars", &record.stars, 3},
                    {"bestScore", &record.bestScore, kMaxCount},
                    {"plays", &record.plays, kMaxCount},
                    {"wins", &record.wins, kMaxCount}};
      for (const auto& count : counts) {
        const auto found = entry.find(count.name);
        if (found == entry.end()) continue;
        const std::int64_t value = WholeNumber(*found, count.max);
        if (value < 0)
          return "has level " + key + " " + count.name + " that is not a whole number from 0 to " +
                 std::to_string(count.max);
        *count.field = static_cast<int>(value);
      }
      if (const auto time = entry.find("bestTime"); time != entry.end()) {
        // The type is tested first, as reading a string or other non-number as a double throws.
        if (!time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0 ||
            time->get<double>() > kMaxSeconds)
          return "has level " + key + " bestTime that is not a number of seconds from 0 to 86400";
        record.bestTime = time->get<double>();
      }
      levels_[level] = record;
    }
  }

  if (const auto looks = document.find("looks"); looks != document.end()) {
    if (!looks->is_object()) return "has looks that are not an object";
    if (const auto owned = looks->find("owned"); owned != looks->end()) {
      if (!owned->is_array() || owned->size() > kMaxLooks) return "has owned looks that are not a short list";
      for (const Json& look : *owned) {
        if (!IsLookName(look)) return "has an owned look that is not a look's name";
        // AddLook drops a name listed twice.
        AddLook(look.get<std::string>());
      }
    }
    for (const char* slot : kSlots) {
      const auto worn = looks->find(slot);
      if (worn == looks->end()) continue;
      if (!IsLookName(*worn)) return std::string("has a worn ") + slot + " that is not a look's name";
      Wear(slot, worn->get<std::string>());
    }
  }
  return "";
}

const LevelRecord* RecordsBook::Find(int level) const {
  const auto found = levels_.find(level);
  return found == levels_.end() ? nullptr : &found->second;
}

int RecordsBook::TotalStars() const {
  int total = 0;
  for (const auto& [level, record] : levels_) total += record.stars;
  return total;
}

bool RecordsBook::Owns(const std::string& look) const {
  return std::find(looks_.begin(), looks_.end(), look) != looks_.end();
}

void RecordsBook::AddLook(const std::string& look) {
  if (!Owns(look)) looks_.push_back(look);
}

std::string RecordsBook::Worn(const std::string& slot) const {
  const auto found = worn_.find(slot);
  return found == worn_.end() ? "" : found->second;
}

void RecordsBook::Wear(const std::string& slot, const std::string& look) {
  // An empty name means nothing is worn in the slot, matching what Worn returns then.
  if (look.empty())
    worn_.erase(slot);
  else
    worn_[slot] = look;
}

sr::Status RecordsBook::Save() {
  // Built only from the members, so other keys in a file that was read are not carried over.
  Json levels = Json::object();
  for (const auto& [level, record] : levels_) {
    levels[std::to_string(level)] = {{"bestTime", record.bestTime}, {"bestPlace", record.bestPlace},
                                     {"stars", record.stars},       {"bestScore", record.bestScore},
                                     {"plays", record.plays},       {"wins", record.wins}};
  }
  Json looks = {{"owned", looks_}};
  // The slots share the object with the list, so no slot may be called "owned".
  for (const auto& [slot, look] : worn_) looks[slot] = look;
  const Json document = {{"version", kVersion}, {"coins", coins_}, {"levels", levels}, {"looks", looks}};
  return file_.Write(document.dump(2) + "\n");
}
