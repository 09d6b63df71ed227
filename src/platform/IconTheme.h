#pragma once
// Icons come from an installed icon theme; outside a desktop session Qt may
// know none, so the program names one that Debian installs.
void EnsureIconTheme();
