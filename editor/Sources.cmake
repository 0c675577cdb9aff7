# Sources of editor/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/editor/FilmStripComponent.cpp
    ${PROJECT_SOURCE_DIR}/editor/MeterComponent.cpp
    ${PROJECT_SOURCE_DIR}/editor/AboutDialog.cpp
    ${PROJECT_SOURCE_DIR}/editor/EditorSettings.cpp
    ${PROJECT_SOURCE_DIR}/editor/EditorWidgets.cpp
    ${PROJECT_SOURCE_DIR}/editor/SliderPopupAttachment.cpp
    ${PROJECT_SOURCE_DIR}/editor/PluginEditor.cpp
    ${PROJECT_SOURCE_DIR}/editor/HeartFavButton.cpp
    ${PROJECT_SOURCE_DIR}/editor/PresetDialog.cpp
    ${PROJECT_SOURCE_DIR}/editor/PresetBar.cpp)

# The about box's credits and web address come from the build (the LUMIDOR_CREDIT_* and
# LUMIDOR_WEBSITE_URL cache variables of the top-level CMakeLists.txt), with the project's version.

# A text as the inside of a C++ string literal: backslashes, quotes and line breaks escaped.
function(lumidor_escape_for_cxx_string out_var text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

lumidor_escape_for_cxx_string(lumidor_info_version "${PROJECT_VERSION}")
lumidor_escape_for_cxx_string(lumidor_info_dsp_code "${LUMIDOR_CREDIT_DSP_CODE}")
lumidor_escape_for_cxx_string(lumidor_info_gui "${LUMIDOR_CREDIT_GUI}")
lumidor_escape_for_cxx_string(lumidor_info_website "${LUMIDOR_WEBSITE_URL}")
configure_file(${PROJECT_SOURCE_DIR}/editor/BuildInfo.cpp.in ${PROJECT_BINARY_DIR}/generated/BuildInfo.cpp @ONLY)
target_sources(LumidorV3 PRIVATE ${PROJECT_BINARY_DIR}/generated/BuildInfo.cpp)
