target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/engine/OversamplingDesign.cpp
    ${PROJECT_SOURCE_DIR}/engine/Parameters.cpp
    ${PROJECT_SOURCE_DIR}/engine/SidechainLadder.cpp
    ${PROJECT_SOURCE_DIR}/engine/LowCutFilter.cpp
    ${PROJECT_SOURCE_DIR}/engine/PluginProcessor.cpp)
