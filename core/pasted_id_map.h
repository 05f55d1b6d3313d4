// How the identifiers of pasted objects map to the ones they received in the
// document they were pasted into. The formula compiler keeps the map while a
// paste compiles; placed objects translate their connection records with it.
#pragma once

#include <cstdint>

namespace mv {

class IPastedIdMap {
 public:
  virtual ~IPastedIdMap() = default;
  // The new identifier of a pasted object; identifiers the paste did not
  // renumber come back unchanged.
  virtual std::int32_t MapPastedId(std::int32_t id) const = 0;
};

}  // namespace mv
