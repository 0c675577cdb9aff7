# Sources of lookandfeel/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE)
