# Sources of editor/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/editor/FilmStripComponent.cpp
    ${PROJECT_SOURCE_DIR}/editor/MeterComponent.cpp)
