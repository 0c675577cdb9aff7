# Sources of lookandfeel/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/lookandfeel/KnobLookAndFeels.cpp
    ${PROJECT_SOURCE_DIR}/lookandfeel/ButtonLookAndFeels.cpp
    ${PROJECT_SOURCE_DIR}/lookandfeel/ComboAndAlertLookAndFeels.cpp)
