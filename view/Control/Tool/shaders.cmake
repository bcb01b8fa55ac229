# Shaders of the QML documents under view/Control/Tool (the MultiEffect
# element of the module), baked into .qsb files under the module's resource
# prefix: qrc:/qt/qml/Talvio/view/Control/Tool/shaders/<name>.qsb.
# Include this file from the top-level list file; the documents' library
# target brevane_view may be defined before or after the inclusion.
find_package(Qt6 REQUIRED COMPONENTS ShaderTools)

function(talvio_add_view_shaders)
  qt6_add_shaders(brevane_view "talvio_view_shaders"
    PREFIX "/qt/qml/Talvio"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/view/Control/Tool/shaders/multieffect.frag")
endfunction()

if(TARGET brevane_view)
  talvio_add_view_shaders()
else()
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL talvio_add_view_shaders)
endif()
