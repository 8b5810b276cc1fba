#include "platform/core/closest_name.h"

#include <algorithm>
#include <cctype>

namespace sr {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits from one word to the other: a changed, added, dropped or swapped letter costs 2, a letter that only
// differs in case 1, so a case slip outranks a real misspelling.
size_t EditCost(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = 2 * i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = 2 * j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t change = a[i - 1] == b[j - 1] ? 0 : Lower(a[i - 1]) == Lower(b[j - 1]) ? 1 : 2;
      d[i][j] = std::min({d[i - 1][j - 1] + change, d[i - 1][j] + 2, d[i][j - 1] + 2});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestName(const std::string& word, const std::vector<std::string>& names) {
  // About one slip in three letters; short words get one slip at most.
  const size_t allowed = 2 * std::max<size_t>(1, word.size() / 3);
  std::string best;
  size_t bestCost = allowed + 1;
  for (const std::string& name : names) {
    if (name == word) continue;
    size_t cost = EditCost(word, name);
    if (cost < bestCost) {
      bestCost = cost;
      best = name;
    }
  }
  return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& names) {
  std::string closest = ClosestName(word, names);
  return closest.empty() ? "" : ", did you mean " + closest + "?";
}

std::string FewChoices(const std::vector<std::string>& names, size_t most) {
  if (names.empty() || names.size() > most) return "";
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

std::string DidYouMeanOrChoices(const std::string& word, const std::vector<std::string>& names,
                                const std::string& lead) {
  if (std::string hint = DidYouMean(word, names); !hint.empty()) return hint;
  const std::string few = FewChoices(names);
  return few.empty() ? "" : " (" + lead + " " + few + ")";
}

}  // namespace sr
