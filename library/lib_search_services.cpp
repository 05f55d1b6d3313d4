#include "library/lib_search_services.h"

#include <memory>
#include <mutex>

#include "model/document/mv_library.h"

namespace mv::library {
namespace {

SearchServices& Services() {
  static SearchServices services;
  return services;
}

std::mutex& DictionaryLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void SetSearchServices(SearchServices services) { Services() = std::move(services); }

const SearchServices& GetSearchServices() { return Services(); }

void AddDictionaryWords(std::u16string_view first, const std::vector<std::u16string>& words) {
  std::lock_guard lock(DictionaryLock());
  if (Services().addWords) Services().addWords(first, words);
}

std::vector<std::u16string> GetDictionaryWords(std::u16string_view first) {
  std::vector<std::u16string> words;
  std::lock_guard lock(DictionaryLock());
  if (Services().getWords) Services().getWords(first, words);
  return words;
}

bool IsDictionaryEmpty() {
  std::lock_guard lock(DictionaryLock());
  return !Services().dictionaryEmpty || Services().dictionaryEmpty();
}

}  // namespace mv::library
