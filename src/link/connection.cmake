# Finding the instrument and routing its replies.
target_sources(kavorn_core PRIVATE
  PortList.h PortList.cpp
  ReplyDispatch.h ReplyDispatch.cpp)
target_sources(kavorn_gui PRIVATE
  Connection.h Connection.cpp)
