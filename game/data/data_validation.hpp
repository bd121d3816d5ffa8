#pragma once
// Checks of authored data, run once after the tables are loaded (and by the
// content check). Each table manager adds its rules in data_validation.cpp;
// every breach is one error line.
namespace game {

// Runs every rule; returns the number of breaches.
int RunDataValidation();

}  // namespace game
