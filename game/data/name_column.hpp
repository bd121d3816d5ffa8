#pragma once
// The name tables keep one text column per language and read only the one
// of the language current when they load.
#include <cstddef>

namespace game {

// The position in kLanguageColumns of the current language's column; the
// English column (logged) when the rows have no column of that name.
size_t CurrentNameColumn();

}  // namespace game
