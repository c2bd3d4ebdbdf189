#pragma once
// The mediators of the live setup test: RK99 loggers' ECUs on a serial port, and any other ECU
// on an FTDI adapter, a serial port or Ethernet.
#include "mediator_basicecumediator.h"

namespace ryn
{

class RK99EcuMediator : public BasicEcuMediator
{
public:
    void selectPort() override;
};

class GenericEcuMediator : public BasicEcuMediator
{
public:
    void selectPort() override;

    // The factory for a chosen entry: serial and FTDI at 9600 baud, Ethernet from the entry's
    // device text; none for other kinds or a device text that is no address.
    std::shared_ptr<ulvocom::CommsFactory> makeFactory(const ulvocom::PortDescriptor& entry);
};

// 9600 baud, 8 data bits, odd parity.
std::shared_ptr<ulvocom::CommsFactory> makeSerialEcuFactory(const ulvocom::PortDescriptor& entry);

} // namespace ryn
