# Shaders of the QML documents under view/Control/Tool (the MultiEffect
# element of the module), baked into .qsb files under the module's resource
# prefix: qrc:/qt/qml/Talvio/view/Control/Tool/shaders/<name>.qsb.
# Included once from any list file of the project: the shaders are attached
# to the documents' library brevane_view in the top-level directory, at once
# when it exists already, else when the top-level list file is done.
include_guard(GLOBAL)

function(talvio_add_view_shaders)
  find_package(Qt6 REQUIRED COMPONENTS ShaderTools)
  # The effect's shader whole, then without the content's blur (a shadow, a mask), then for colour alone (see the
  # shader's head).
  set(source "${PROJECT_SOURCE_DIR}/view/Control/Tool/shaders/multieffect.frag")
  qt6_add_shaders(brevane_view "talvio_view_shaders"
    PREFIX "/qt/qml/Talvio"
    BASE "${PROJECT_SOURCE_DIR}"
    DEFINES "BLUR;MASK;SHADOW"
    FILES "${source}")
  qt6_add_shaders(brevane_view "talvio_view_shaders_shadow"
    PREFIX "/qt/qml/Talvio"
    DEFINES "MASK;SHADOW"
    FILES "${source}"
    OUTPUTS "view/Control/Tool/shaders/multieffect_shadow.frag.qsb")
  qt6_add_shaders(brevane_view "talvio_view_shaders_colour"
    PREFIX "/qt/qml/Talvio"
    FILES "${source}"
    OUTPUTS "view/Control/Tool/shaders/multieffect_colour.frag.qsb")
endfunction()

if(TARGET brevane_view AND CMAKE_CURRENT_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  talvio_add_view_shaders()
else()
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL talvio_add_view_shaders)
endif()
