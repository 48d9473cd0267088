#pragma once
// SmallImages: the 35 small pictures "IMG1".."IMG35" of the menus and tool bar.

#include <QIcon>

namespace Menus {

inline constexpr int kSmallImageCount = 35;

// Picture n (1-based); a null icon outside 1..35.
QIcon smallImage(int index);
// Picture by key, "IMG1".."IMG35".
QIcon smallImage(const QString& key);

}  // namespace Menus
