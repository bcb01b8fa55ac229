# The QML module Talvio 1.0: every document under view/, compiled ahead of time.
# Paths stay relative to the source root so that documents are found at
# qrc:/qt/qml/Talvio/view/...
file(GLOB_RECURSE talvio_qml_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     "${PROJECT_SOURCE_DIR}/view/*.qml" "${PROJECT_SOURCE_DIR}/view/*.js")
file(GLOB_RECURSE talvio_qml_singletons CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     "${PROJECT_SOURCE_DIR}/view/Style/*.qml")
foreach(singleton ${talvio_qml_singletons})
  set_source_files_properties(${singleton} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
endforeach()
qt_add_library(brevane_view STATIC)
qt_add_qml_module(brevane_view
  URI Talvio
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/Talvio
  QML_FILES ${talvio_qml_files}
  NO_PLUGIN_OPTIONAL)
target_link_libraries(brevane_view PRIVATE Qt6::Quick Qt6::QuickControls2)
