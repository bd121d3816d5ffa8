#pragma once
// Names that come from table cells or saved texts are joined to resource
// folders ("Sprite/ItemIcon/" + name), so they must stay one plain file
// name before they reach the resource loader.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Letters, digits, '_', '-' and '.', no "..", never empty.
bool IsSafeResourceName(std::string_view name);

// `folder` + `name`, or none (with an error line naming `what`) when the
// name is not safe. Use this before handing a table's name to Resources.
std::optional<std::string> MakeResourcePath(std::string_view folder, std::string_view name, std::string_view what);

}  // namespace game
