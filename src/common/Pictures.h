#pragma once

#include <QIcon>
#include <QSize>

// The pictures of the configurator's buttons and of the About box. They are drawn, not read from
// image files: reading the first image file makes Qt load its image format plugins and the image
// libraries, which costs a start-up more than all the drawing does.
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

// The picture at one size; each kind and size is drawn once and then shared.
QIcon picture(Kind kind, const QSize& size, qreal devicePixelRatio);

} // namespace Pictures
