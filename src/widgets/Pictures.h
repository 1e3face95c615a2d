#pragma once

#include <QIcon>

// The pictures of the configurator's buttons and of the About box. They are drawn, not read from
// image files: reading the first image file makes Qt load its image format plugins and the image
// libraries. And they are drawn only when first shown, at the size shown, so that the pictures of
// the dialogs, which are created hidden at start-up, cost the start-up nothing.
namespace Pictures {

enum class Kind {
    Information,
    Options,
    Close,
    NewConfiguration,
    OpenConfiguration,
    Communication,
    Document,
    Update,
    Ok,
    Cancel,
    Next,
    Refresh,
    Computer,
};

// The picture of a kind, at any size; each size is drawn once, when first asked for, and then shared.
QIcon picture(Kind kind);

} // namespace Pictures
