#pragma once

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "browse/albums_view_controller.h"
#include "browse/image_picker.h"
#include "platform/harness.h"
#include "platform/ui/navigation_controller.h"

namespace support {

/// The album list that opening a photo shows, when it is the top screen.
inline browse::AlbumsViewController* albumList()
{
    app::MainViewController* controller = app::MainViewController::controller();
    browse::ImagePicker* picker = controller ? controller->opening().imagePicker() : nullptr;
    if (!picker || !picker->presentedNavigationController())
        return nullptr;
    return dynamic_cast<browse::AlbumsViewController*>(picker->presentedNavigationController()->topViewController());
}

/// Taps the album list's button for the file dialog, once the list has come
/// up; false when there is no album list.
inline bool chooseOtherFile(platform::Harness& harness)
{
    harness.settle();
    browse::AlbumsViewController* albums = albumList();
    if (!albums || !albums->header().otherFileButton())
        return false;
    const ui::Button& button = *albums->header().otherFileButton();
    // Where the button is drawn: the layout of the present window size.
    harness.window().rootView().layoutIfNeeded();
    harness.tap(button.convertToWindow(button.bounds().center()));
    harness.settle();
    return true;
}

}  // namespace support
