#include "app/AppResources.hpp"

#include <QtCore/qglobal.h>

void AppResources::init() {
    // Registration is idempotent: the resource system ignores an already registered set.
    Q_INIT_RESOURCE(brevane_fonts);
    Q_INIT_RESOURCE(brevane_data_files);
    Q_INIT_RESOURCE(brevane_data_shaders);
}
