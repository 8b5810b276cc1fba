#pragma once
#include <array>
#include <cstddef>
#include <cstring>

namespace sr {

// The last few answers of a question whose answer never changes, found by the question's exact bits (so
// -0 is not 0, and the answer is the one the same question got before, to the last bit). Full, the
// oldest answer gives way.
template <typename Question, typename Answer, std::size_t Size>
class RecentAnswers {
 public:
  const Answer* Find(const Question& question) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (std::memcmp(&entries_[i].question, &question, sizeof(Question)) == 0) return &entries_[i].answer;
    return nullptr;
  }

  const Answer& Keep(const Question& question, const Answer& answer) {
    Entry& entry = entries_[next_];
    entry.question = question;
    entry.answer = answer;
    next_ = (next_ + 1) % Size;
    if (count_ < Size) ++count_;
    return entry.answer;
  }

  void Clear() { count_ = next_ = 0; }

 private:
  struct Entry {
    Question question{};
    Answer answer{};
  };
  std::array<Entry, Size> entries_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

}  // namespace sr
