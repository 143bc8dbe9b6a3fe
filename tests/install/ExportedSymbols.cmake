# Only the interface leaves the shared library: no logging-library or core
# symbols, no internal helpers.
execute_process(COMMAND nm -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
# One operation of each exported family, and the calculator interface's
# virtual table and type information (a host may derive from it).
foreach(wanted "TavixSDK::TavixTA::version()" "TavixSDK::TavixTA::lastError()"
               "TavixSDK::TavixTA::setLogLevel(TavixSDK::VerboseLevel)"
               "TavixSDK::TavixTA::setOutputFilePath(std::__cxx11::basic_string"
               "TavixSDK::SharedBlock::allocate(unsigned long)"
               "TavixSDK::TempAnalyzer::regionStats(" "TavixSDK::TempAnalyzer::clone() const"
               "TavixSDK::GrayCalculator::gray(" "TavixSDK::TempMatrix::regionStats("
               "TavixSDK::TempPrinter::outputTALog(" "TavixSDK::TempPrinter::outoutMTLog("
               "TavixSDK::CalculatorFactroy::create(" "TavixSDK::RegionFactory::create("
               "vtable for TavixSDK::ITempCalculator" "typeinfo for TavixSDK::ITempCalculator")
  string(FIND "${symbols}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not exported: ${wanted}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*( el::| MT_| MTI_|TavixSDK::(raiseError|writeLog|formatErrorCode|setLastError|initLogger|configureLog|normalizeLogPath|allocateMemTab|memTabDeleter|sharedBlockDeleter|V1::|V2::|V3::|plugin::|TempCalculator<|DebugTool|AnalyzerAccess))[^\n]*"
       leaked "${symbols}")
if(leaked)
  string(REPLACE ";" "\n" leaked "${leaked}")
  message(FATAL_ERROR "internal symbols exported:\n${leaked}")
endif()
