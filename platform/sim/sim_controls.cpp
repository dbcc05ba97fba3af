/*
 * Timers that live by SimDesktop's clock, and menus that keep their items and the order of their
 * entries apart.
 */
#include "platform/sim/sim_controls.h"

#include "platform/sim/sim_desktop.h"

namespace somorea::platform::sim {

SimTimer::SimTimer(SimDesktop& desktop) : desktop_(desktop) { desktop_.registerTimer(this); }

SimTimer::~SimTimer() { desktop_.unregisterTimer(this); }

void SimTimer::setEnabled(bool enabled) {
  // Only the step from off to on sets due, so enabling a running timer does not put off its tick.
  // Enabled at 100 with interval 50, it is first due at 150.
  if (enabled && !enabled_) due = desktop_.now() + interval_;
  enabled_ = enabled;
}

MenuItem& SimMenu::addItem(const std::string& caption) {
  items_.push_back(std::make_unique<SimMenuItem>(caption));
  entries_.push_back(items_.back().get());
  return *items_.back();
}

// The first item of that caption, or null; separators are not searched.
SimMenuItem* SimMenu::item(const std::string& caption) {
  for (auto& i : items_) {
    if (i->caption() == caption) return i.get();
  }
  return nullptr;
}

std::vector<std::string> SimMenu::layout() const {
  std::vector<std::string> captions;
  for (const SimMenuItem* e : entries_) captions.push_back(e ? e->caption() : "-");
  return captions;
}

}  // namespace somorea::platform::sim
