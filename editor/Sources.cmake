# Sources of editor/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/editor/FilmStripComponent.cpp
    ${PROJECT_SOURCE_DIR}/editor/MeterComponent.cpp
    ${PROJECT_SOURCE_DIR}/editor/AboutDialog.cpp)

# The about box's credits and web address come from the build. Neutral defaults; an address that
# is not a plain https address is left out (the link row stays empty).
set(LUMIDOR_CREDIT_DSP_CODE "LumidorV3 contributors" CACHE STRING "Credited in the about box for the signal processing and code")
set(LUMIDOR_CREDIT_GUI "LumidorV3 contributors" CACHE STRING "Credited in the about box for the user interface")
set(LUMIDOR_WEBSITE_URL "" CACHE STRING "The project's web site (https), linked from the about box; empty for none")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/editor/AboutDialog.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "LUMIDOR_CREDIT_DSP_CODE=\"${LUMIDOR_CREDIT_DSP_CODE}\""
    "LUMIDOR_CREDIT_GUI=\"${LUMIDOR_CREDIT_GUI}\""
    "LUMIDOR_WEBSITE_URL=\"${LUMIDOR_WEBSITE_URL}\"")
