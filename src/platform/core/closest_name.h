#pragma once
#include <string>
#include <vector>

namespace sr {

// The name a misspelt one most likely meant ("BoxColider" -> "BoxCollider"), or empty when none is close
// enough to be worth suggesting. Case differences count for little: "boxcollider" still finds it.
std::string ClosestName(const std::string& word, const std::vector<std::string>& names);

// ", did you mean X?" when a close name exists, otherwise empty; for the end of an error message.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& names);

// "A, B and C" for a short list of choices, or empty when there are more than `most`.
std::string FewChoices(const std::vector<std::string>& names, size_t most = 8);

// DidYouMean's hint when a close name exists, else " (<lead> A, B and C)" when the choices are few, else
// empty: `lead` is what introduces them ("it has", "the fields are").
std::string DidYouMeanOrChoices(const std::string& word, const std::vector<std::string>& names,
                                const std::string& lead);

}  // namespace sr
