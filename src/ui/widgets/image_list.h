#pragma once

#include <QIcon>
#include <QSize>
#include <vector>

namespace vantrel::ui {

// The six 43 by 16 pictures that the lists show in their first column: 0 idle, 1 failed,
// 2 done, 3 busy, 4 audio file, 5 web file. The grey RGB(128,128,128) is transparent. Each
// icon also holds its 86 by 32 form, which Qt takes on a screen at twice the scale.
class ImageList {
public:
    static constexpr QSize kImageSize{43, 16};
    enum Image { kIdle = 0, kFailed = 1, kDone = 2, kBusy = 3, kAudio = 4, kWeb = 5 };

    ImageList();

    // An empty icon for an index the strip does not hold.
    [[nodiscard]] QIcon Icon(int index) const;
    [[nodiscard]] int Count() const { return static_cast<int>(m_icons.size()); }

private:
    std::vector<QIcon> m_icons;
};

}  // namespace vantrel::ui
