#pragma once
// Fills the model and icon cache's catalog from the table managers, so the
// cache and the preloaders find the models and names the tables list.
namespace game {

// Installs the catalog into the current world. The answers are read from
// the managers when asked, so this may run before the tables load.
void InstallTableResourceCatalog();

}  // namespace game
