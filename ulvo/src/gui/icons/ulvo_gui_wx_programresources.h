#pragma once
// The program's own pictures, drawn by the build; the application registers them at start-up.
#include "ulvo_imageresources.h"

const ulvo::gui::wx::ImageResourceTable& programImageResources();
